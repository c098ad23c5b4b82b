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
    if (!m_laserParticles->initiate(SPARKS))
        return false;
    restart();
    return true;
}

void LaserBeam::restart()
{
    m_laserRandom = kSeed;
    for (Particle& spark : m_laserParticles->m_particles) {
        const float u1 = randomSigned(m_laserRandom), u2 = randomSigned(m_laserRandom), u3 = randomSigned(m_laserRandom);
        spark.position = spark.normal = Vec3();
        spark.color = Vec3(kFirstBeat + u1, std::fabs(u2) + 1.0f, (0.4f * u3 + 0.6f) * 0.5f);
        spark.tangent = Vec3();
    }
}

void LaserBeam::beamAxes(const Vec3& from, const Vec3& to, Vec3& direction, Vec3& across, Vec3& across2)
{
    direction = to - from;
    direction = dot(direction, direction) > 0.0f ? normalize(direction) : Vec3(0.0f, -1.0f, 0.0f);
    across = Vec3(-direction.z, 0.0f, direction.x);
    across = dot(across, across) > kLeastAcross ? normalize(across) : Vec3(1.0f, 0.0f, 0.0f);
    across2 = normalize(cross(across, direction));
}

void LaserBeam::update(float beat, float value)
{
    const Vec3 from = m_laserNode->getWorldPosition();
    const Vec3 to = m_laserNode->getParent()->getWorldMatrix().transformPoint(Vec3(0.0f, -2.0f, 0.0f));
    Vec3 direction, s1, s2;
    beamAxes(from, to, direction, s1, s2);
    for (Particle& spark : m_laserParticles->m_particles) {
        float t = (beat - spark.color.x) * spark.color.y;
        spark.tangent.z = t;
        spark.tangent.y = value;
        if ((t < 0.0f || t > 1.0f) && value > 0.0f) {
            const float u1 = randomSigned(m_laserRandom), u2 = randomSigned(m_laserRandom);
            const float u3 = randomSigned(m_laserRandom), u4 = randomSigned(m_laserRandom);
            spark.normal = normalize(s1 * u1 + s2 * u2) * ((0.2f * u3 + 0.8f) * 1.6f);
            spark.color.x = beat;
            spark.color.y = 0.4f * u4 + 0.6f;
            spark.tangent.z = 0.0f;
        }
        t = spark.tangent.z;
        const float q = smoothStep((t - 0.2f) / 0.6f);
        spark.tangent.x = (0.8f * q + 0.2f) * spark.color.z;
        spark.position = from + spark.normal * (2.5f * q + 0.25f) + direction * (t * kBeamLength);
    }
}
