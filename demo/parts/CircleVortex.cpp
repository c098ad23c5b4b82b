#include "parts/CircleVortex.h"

#include "core/Log.h"
#include "parts/RandomSigned.h"

namespace {

constexpr int kCircles = 1024;
constexpr uint32_t kSeed = 12345678u;

} // namespace

RefPtr<ParticleSystem> createCircleVortex()
{
    RefPtr<ParticleSystem> circles = new ParticleSystem();
    if (!circles->initiate(kCircles))
        return nullptr;
    uint32_t state = kSeed;
    for (Particle& circle : circles->m_particles) {
        float u[5];
        for (float& value : u)
            value = randomSigned(state);
        const Vec3 direction = normalize(Vec3(u[0], 0.5f * u[1] + 0.5f, u[2]));
        const float radius = (0.5f * u[3] + 0.5f) * 60.0f + 10.0f;
        circle.position = direction * radius;
        circle.tangent = Vec3((0.3f * u[4] + 0.7f) * 0.125f, 0.5f, 1.0f);
    }
    if (!circles->upload()) {
        Log::instance().writeLine("createCircleVortex: unable to upload the circles");
        return nullptr;
    }
    return circles;
}
