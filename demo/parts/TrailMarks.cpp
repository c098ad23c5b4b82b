#include "parts/TrailMarks.h"

#include "core/Assert.h"

#include <algorithm>

namespace {

constexpr float kFirstMarkBeat = 399.0f;
constexpr float kMarkRate = 0.0625f; // a mark lives 16 beats
// Unwritten slots pretend to be marks from long ago: fully grown and faded.
constexpr float kLongAgo = -1.0e6f;
constexpr float kLeastMove = 0.25f;
constexpr float kWaterHeight = 0.05f;

} // namespace

bool TrailMarks::initiate()
{
    m_pathParticles = new ParticleSystem();
    if (!m_pathParticles->initiate(MARKS))
        return false;
    restart();
    return true;
}

void TrailMarks::restart()
{
    for (Particle& mark : m_pathParticles->m_particles) {
        mark = Particle();
        mark.color = Vec3(kLongAgo, 0.0f, 0.0f);
        mark.tangent = Vec3(1.0f, 0.0f, kMarkRate);
    }
    for (int leg = 0; leg < LEGS; ++leg) {
        m_trailNextBeat[leg] = kFirstMarkBeat;
        m_trailCount[leg] = 0;
        m_trailLastPosition[leg] = Vec3();
    }
}

void TrailMarks::addPathParticle(int leg, const Vec3& foot, float beat)
{
    ASSERT(leg >= 0 && leg < 4);
    if (beat > m_trailNextBeat[leg] && length(m_trailLastPosition[leg] - foot) > kLeastMove) {
        m_trailCount[leg] = (m_trailCount[leg] + 1) % MARKS_PER_LEG;
        m_trailNextBeat[leg] = beat + 1.0f;
        Particle& mark = m_pathParticles->m_particles[size_t(MARKS_PER_LEG * leg + m_trailCount[leg])];
        mark.position = Vec3(foot.x, kWaterHeight, foot.z);
        mark.normal = Vec3(foot.x, foot.y + 1.0f, foot.z);
        mark.color.x = beat;
        mark.tangent = Vec3(1.0f, 1.0f, kMarkRate);
    }
    m_trailLastPosition[leg] = foot;
}

void TrailMarks::update(float beat)
{
    for (Particle& mark : m_pathParticles->m_particles) {
        const float w = std::clamp((beat - mark.color.x) * mark.tangent.z, 0.0f, 1.0f);
        mark.tangent.x = 8.0f * w + 1.0f;
        mark.tangent.y = (1.0f - w) * 0.25f;
    }
}
