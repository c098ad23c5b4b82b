#include "parts/Metaballs.h"

#include "parts/RandomSigned.h"

#include <cmath>

namespace {

// The grid is drawn at (-60, y, 0): the balls' world places are moved into its frame.
const Vec3 kGridOffset(60.0f, -30.0f, 0.0f);
constexpr uint32_t kSeed = 12345678u;

} // namespace

bool Metaballs::create(const ChannelArray& blobChannels)
{
    for (int axis = 0; axis < 3; ++axis) {
        m_blobPath[axis] = blobChannels[CH_POSITION_X + axis];
        m_blobPath[axis]->setPreBehavior(Envelope::BEH_CONSTANT);
        m_blobPath[axis]->setPostBehavior(Envelope::BEH_REPEAT);
    }
    m_cubeGrid = new CubeGrid();
    m_blobs = new ParticleSystem();
    if (!m_cubeGrid->create(GRID_SIZE) || !m_blobs->initiate(BALLS))
        return false;
    restart();
    return true;
}

void Metaballs::restart()
{
    // Cleared outright: a fade never quite empties the field.
    for (int i = 0; i < m_cubeGrid->getPointCount(); ++i) {
        m_cubeGrid->value(i) = 0.0f;
        m_cubeGrid->normal(i) = Vec3();
    }
    const float start = m_blobPath[0]->getStartTime(), end = m_blobPath[0]->getEndTime();
    m_blobRandom = kSeed;
    for (int j = 0; j < BALLS; ++j) {
        float u[4];
        for (float& value : u)
            value = randomSigned(m_blobRandom);
        Particle& ball = m_blobs->m_particles[size_t(j)];
        ball.position = ball.normal = Vec3();
        ball.color = Vec3(u[0], u[1], u[2]) * 1.2f;
        ball.tangent = Vec3(0.5f, 0.5f, start + (end - start) * float(j) / 127.0f + 0.1f * std::fabs(u[3]));
    }
}

void Metaballs::update(float beat, float strength, const Vec3& eye)
{
    m_cubeGrid->scaleField(0.5f);
    for (Particle& ball : m_blobs->m_particles) {
        const float e = beat + ball.tangent.z;
        const float w = std::sin(0.78f * e);
        const Vec3 p =
            Vec3(m_blobPath[0]->evaluate(e), m_blobPath[1]->evaluate(e), m_blobPath[2]->evaluate(e)) + ball.color * w;
        ball.position = p;
        ball.normal.x = length(p - eye);
        const float s = (0.4f * w + 0.6f + 0.5f) * strength;
        ball.tangent.x = s;
        m_cubeGrid->addBall(p + kGridOffset, s, s + 1.0f);
    }
}
