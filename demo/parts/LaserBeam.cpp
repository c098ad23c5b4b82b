#include "parts/LaserBeam.h"

#include "core/Log.h"
#include "parts/RandomSigned.h"
#include "parts/SmoothStep.h"

#include <cmath>

namespace {

constexpr float kFirstBeat = 528.0f;
constexpr uint32_t kSeed = 0xDEADBEEFu;
constexpr float kBeamLength = 20.0f;
// Below this the sideways axis (-dir.z, 0, dir.x) has no direction left.
constexpr float kLeastAcross = 1e-6f;

} // namespace

bool LaserBeam::create(const RefPtr<Node>& laserNode)
{
    if (m_laserNode) {
        Log::instance().writeLine("LaserBeam: a second piece would fire the laser");
        return false;
    }
    if (!laserNode || !laserNode->getParent()) {
        Log::instance().writeLine("LaserBeam: the laser's piece has no parent to aim it");
        return false;
    }
    m_laserNode = laserNode;
    m_laserParticles = new ParticleSystem();
    m_beamSegments = new ParticleSystem();
    if (!m_laserParticles->initiate(SPARKS) || !m_beamSegments->initiate(BEAM_SEGMENTS))
        return false;
    pose(startState(), kFirstBeat, 0.0f);
    return true;
}

LaserBeam::State LaserBeam::startState() const
{
    State state;
    state.random = kSeed;
    state.sparks.resize(SPARKS);
    for (Particle& spark : state.sparks) {
        const float u1 = randomSigned(state.random), u2 = randomSigned(state.random), u3 = randomSigned(state.random);
        spark.color = Vec3(kFirstBeat + u1, std::fabs(u2) + 1.0f, (0.4f * u3 + 0.6f) * 0.5f);
    }
    return state;
}

void LaserBeam::beamAxes(const Vec3& from, const Vec3& to, Vec3& direction, Vec3& across, Vec3& across2)
{
    direction = to - from;
    direction = dot(direction, direction) > 0.0f ? normalize(direction) : Vec3(0.0f, -1.0f, 0.0f);
    across = Vec3(-direction.z, 0.0f, direction.x);
    across = dot(across, across) > kLeastAcross ? normalize(across) : Vec3(1.0f, 0.0f, 0.0f);
    across2 = normalize(cross(across, direction));
}

void LaserBeam::beam(Vec3& from, Vec3& direction, Vec3& across, Vec3& across2) const
{
    from = m_laserNode->getWorldPosition();
    const Vec3 to = m_laserNode->getParent()->getWorldMatrix().transformPoint(Vec3(0.0f, -2.0f, 0.0f));
    beamAxes(from, to, direction, across, across2);
}

void LaserBeam::step(State& state, float beat, float value) const
{
    if (!(value > 0.0f))
        return;
    Vec3 from, direction, s1, s2;
    beam(from, direction, s1, s2);
    for (Particle& spark : state.sparks) {
        const float t = (beat - spark.color.x) * spark.color.y;
        if (t >= 0.0f && t <= 1.0f)
            continue;
        const float u1 = randomSigned(state.random), u2 = randomSigned(state.random);
        const float u3 = randomSigned(state.random), u4 = randomSigned(state.random);
        spark.normal = normalize(s1 * u1 + s2 * u2) * ((0.2f * u3 + 0.8f) * 1.6f);
        spark.color.x = beat;
        spark.color.y = 0.4f * u4 + 0.6f;
    }
}

void LaserBeam::pose(const State& state, float beat, float value)
{
    Vec3 from, direction, s1, s2;
    beam(from, direction, s1, s2);
    std::vector<Particle>& sparks = m_laserParticles->m_particles;
    for (size_t i = 0; i < sparks.size(); ++i) {
        const Particle& carried = state.sparks[i];
        Particle& spark = sparks[i];
        const float t = (beat - carried.color.x) * carried.color.y;
        const float q = smoothStep((t - 0.2f) / 0.6f);
        spark.normal = carried.normal;
        spark.color = carried.color;
        spark.tangent = Vec3((0.8f * q + 0.2f) * carried.color.z, value, t);
        spark.position = from + carried.normal * (2.5f * q + 0.25f) + direction * (t * kBeamLength);
    }
    poseBeam(from, direction, beat, value);
}

void LaserBeam::poseBeam(const Vec3& from, const Vec3& direction, float beat, float value)
{
    // Lit as soon as the charge starts, thickening and brightening to the full beam; a flicker
    // drawn per sixteenth of a beat, the same whatever frame shows it.
    const float charge = std::fmin(std::fmax(value, 0.0f), 1.0f);
    const float lit = smoothStep(charge / 0.05f);
    uint32_t tick = uint32_t(int64_t(std::floor(beat * 16.0f))) * 2654435761u;
    tick ^= tick >> 15;
    const float flicker = 0.85f + 0.15f * float(tick & 0xFFFFu) / 65535.0f;
    const float strength = lit * (0.5f + 0.5f * charge) * flicker;
    const Vec3 to = from + direction * BEAM_REACH;
    struct Look
    {
        Vec3 colour;
        float halfWidth;
    };
    // The core burns past white, so the glow pass blooms it.
    const Look looks[BEAM_SEGMENTS] = {{Vec3(2.0f, 1.86f, 1.6f), 0.1f + 0.2f * charge},
                                       {Vec3(1.5f, 0.57f, 0.09f), 0.5f + 1.0f * charge}};
    for (int i = 0; i < BEAM_SEGMENTS; ++i) {
        Particle& segment = m_beamSegments->m_particles[size_t(i)];
        segment.position = from;
        segment.normal = to;
        segment.color = looks[i].colour;
        segment.tangent = Vec3(looks[i].halfWidth, strength, BEAM_MARK);
    }
}
