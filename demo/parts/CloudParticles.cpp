#include "parts/CloudParticles.h"

#include "core/Log.h"
#include "parts/RandomSigned.h"

RefPtr<ParticleSystem> createCloudParticles()
{
    RefPtr<ParticleSystem> clouds = new ParticleSystem();
    if (!clouds->initiate(256))
        return nullptr;
    uint32_t state = 12345678u;
    for (Particle& cloud : clouds->m_particles) {
        float u[6];
        for (float& value : u)
            value = randomSigned(state);
        const Vec3 d = normalize(Vec3(u[0], 0.0f, u[1]));
        const float r = 30.0f * u[2] + 200.0f;
        cloud.position = Vec3(d.x * r - 32.0f, (0.4f * u[3] + 0.6f) * 60.0f, d.z * r);
        cloud.tangent = Vec3((0.4f * u[4] + 0.6f) * 30.0f, (0.5f * u[5] + 0.5f) * 0.125f, 1.0f);
    }
    if (!clouds->upload()) {
        Log::instance().writeLine("createCloudParticles: unable to upload the clouds");
        return nullptr;
    }
    return clouds;
}
