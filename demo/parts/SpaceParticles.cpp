#include "parts/SpaceParticles.h"

#include "parts/RandomSigned.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SpaceParticles {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kSeed = 0xDEADBEEFu;

// The second half starts as a copy of the first.
void echoFirstHalf(ParticleSystem& system)
{
    const size_t half = system.m_particles.size() / 2;
    std::copy_n(system.m_particles.begin(), half, system.m_particles.begin() + static_cast<std::ptrdiff_t>(half));
}

Vec3 randomDirection(uint32_t& state)
{
    const float x = randomSigned(state), y = randomSigned(state), z = randomSigned(state);
    const Vec3 v(x, y, z);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Three draws near zero have no direction: straight up will do.
    return length > 1e-6f ? v * (1.0f / length) : Vec3(0.0f, 1.0f, 0.0f);
}

} // namespace

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float smoothstep(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

RefPtr<ParticleSystem> fromImage(const DecodedImage& image, float span, float start, float radius)
{
    if (image.width <= 0 || image.height <= 0 || image.channels <= 0)
        return nullptr;
    int lit = 0;
    for (size_t p = 0; p < static_cast<size_t>(image.width) * image.height; ++p)
        lit += image.pixels[p * image.channels] != 0;
    if (lit == 0)
        return nullptr;
    RefPtr<ParticleSystem> system = new ParticleSystem();
    if (!system->initiate(2 * lit))
        return nullptr;
    // A picture one pixel wide or high has a half of 0: its only column or row sits at the centre.
    const int halfW = std::max(1, image.width / 2), halfH = std::max(1, image.height / 2);
    size_t k = 0;
    for (int i = 0; i < image.height; ++i) {
        for (int j = 0; j < image.width; ++j) {
            const uint8_t red = image.pixels[(static_cast<size_t>(i) * image.width + j) * image.channels];
            if (red == 0)
                continue;
            const float angle = static_cast<float>(j - image.width / 2) / static_cast<float>(halfW) * span + start;
            const float r = radius * std::cos(static_cast<float>(i - image.height / 2) / static_cast<float>(halfH) *
                                              0.17453292f);
            Particle& p = system->m_particles[k++];
            p.position = Vec3(r * std::sin(angle), static_cast<float>(i - image.height / 2) * 0.25f, r * std::cos(angle));
            p.normal = p.position;
            const float v = static_cast<float>(red) / 255.0f;
            p.tangent = Vec3(v * 0.125f, v, v);
        }
    }
    echoFirstHalf(*system);
    return system;
}

RefPtr<ParticleSystem> butterfly(int count, float scale, float depth)
{
    RefPtr<ParticleSystem> system = new ParticleSystem();
    if (!system->initiate(count))
        return nullptr;
    const int half = count / 2;
    const float k = scale / 2.0f;
    uint32_t state = kSeed;
    for (int j = 0; j < half; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(std::max(1, half - 1)) * 24.0f * kPi;
        const float rho = std::exp(std::cos(t)) - 2.0f * std::cos(4.0f * t) - std::pow(std::sin(t / 12.0f), 5.0f);
        const float u = std::sin(t) * rho;
        const float v = std::fabs(u) * 0.5f;
        Particle& p = system->m_particles[static_cast<size_t>(j)];
        p.position = Vec3(-std::cos(t) * rho * k, u * k, (v - depth) * k);
        p.normal = p.position;
        p.color = Vec3(v * k, -depth * k, 0.0f);
        const float w = std::fabs(randomSigned(state)) * 0.8f + 0.2f;
        p.tangent = Vec3(w * 0.125f, w, w);
    }
    echoFirstHalf(*system);
    return system;
}

RefPtr<ParticleSystem> starShell(int count, float innerRadius, float outerRadius, float minSize, float maxSize)
{
    RefPtr<ParticleSystem> system = new ParticleSystem();
    if (!system->initiate(count))
        return nullptr;
    uint32_t state = kSeed;
    for (Particle& p : system->m_particles) {
        const Vec3 direction = randomDirection(state);
        const float radius = std::fabs(randomSigned(state)) * (outerRadius - innerRadius) + innerRadius;
        p.position = direction * radius;
        p.normal = p.position;
        const float size = std::fabs(randomSigned(state)) * (maxSize - minSize) + minSize;
        const float brightness = std::fabs(randomSigned(state));
        p.tangent = Vec3(size, brightness, 0.0f);
    }
    return system;
}

namespace {

// How far along its arm particle i lies, 0 to 1: written at every beat, so that no layout
// keeps what an earlier one left.
float armPlace(int i, int arm)
{
    return static_cast<float>(i % arm) / static_cast<float>(arm);
}

} // namespace

void layOutSpiral(ParticleSystem& spiral, float beat, const Vec3& sun)
{
    std::vector<Particle>& particles = spiral.m_particles;
    const int total = static_cast<int>(particles.size());
    if (total < 2)
        return;
    const int arm = total / 2;
    const float d = beat - 32.0f;
    const float p = clamp01(d / 6.0f);
    if (beat < 38.0f) {
        const float span = smoothstep(clamp01(beat / 32.0f)) * 25.132742f;
        float fade = 1.0f, turn = 0.0f, offset = 0.0f;
        if (beat >= 32.0f) {
            fade = 1.0f - smoothstep(p);
            turn = -2.0f * d;
            offset = 32.0f * d;
        }
        const float tiltCos = std::cos(0.20943952f), tiltSin = std::sin(0.20943952f);
        for (int i = 0; i < total; ++i) {
            const int a = i % arm;
            const float start = turn + (i >= arm ? kPi : 0.0f);
            const float v = static_cast<float>(a) * span / static_cast<float>(arm);
            const float angle = v + start;
            const float radius = 4.0f * v + offset;
            const float x = std::cos(angle) * radius, z = std::sin(angle) * radius;
            // Tilted about x: the spiral leans towards the camera.
            particles[static_cast<size_t>(i)].position = Vec3(x, -z * tiltSin, z * tiltCos);
            particles[static_cast<size_t>(i)].tangent = Vec3(0.75f * fade, 0.984375f, armPlace(i, arm));
        }
    }
    Particle& theSun = particles.back();
    theSun.position = sun;
    theSun.tangent = Vec3(10.0f * smoothstep(p) + 1.0f, 1.0f, armPlace(total - 1, arm));

    if (beat >= 32.0f && beat < 38.0f) {
        for (int i = 0; i < total - 1; ++i) {
            Particle& q = particles[static_cast<size_t>(i)];
            const float t = clamp01(3.0f * smoothstep(p) - q.tangent.z);
            q.position = q.position + (sun - q.position) * t;
        }
    }
    if (beat >= 38.0f) {
        const float e = beat - 38.0f;
        struct Group
        {
            int first, count;
            float inner, outer;
        };
        const Group groups[2] = {{0, arm, 10.0f, 20.0f}, {arm, total - 1 - arm, 20.0f, 50.0f}};
        for (const Group& g : groups) {
            uint32_t state = kSeed;
            for (int i = 0; i < g.count; ++i) {
                float q = std::fabs(randomSigned(state)) * 0.1f * e + static_cast<float>(i) / static_cast<float>(g.count);
                q -= std::floor(q);
                const Vec3 direction = randomDirection(state);
                const float radius = std::fabs(randomSigned(state)) * (g.outer - g.inner) + g.inner;
                Particle& s = particles[static_cast<size_t>(g.first + i)];
                s.position = sun + (direction * radius - sun) * q;
                s.tangent = Vec3(std::fabs(randomSigned(state)) * 0.2f, 1.0f - q, armPlace(g.first + i, arm));
            }
        }
    }
}

void burst(ParticleSystem& system, float beat, float turn, float start, float end, float echoTwist, float echoPush,
           bool wingBeats)
{
    const float g = (beat - start) / (end - start);
    const float w = smoothstep(clamp01(g / 0.4f)) - smoothstep(clamp01((g - 0.6f) / 0.4f));
    const float phi = g * turn;
    const float c = std::cos(phi), s = std::sin(phi);
    const float wing = -std::fabs(std::sin(8.0f * std::numbers::pi_v<float> * g));
    std::vector<Particle>& particles = system.m_particles;
    const size_t half = particles.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        Particle& p = particles[i];
        const float x = p.normal.x;
        const float z = wingBeats ? wing * p.color.x + p.color.y : p.normal.z;
        p.position = Vec3(c * x - s * z, p.normal.y, c * z + s * x);
        p.tangent.y = w * p.tangent.z;
    }
    const float sizeScale = clamp01(echoTwist);
    for (size_t i = 0; i < half; ++i) {
        Particle echo = particles[i];
        const Vec3 q = echo.position;
        const float a = echoTwist * q.x / 10.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        Vec3 turned(q.x, ca * q.y - sa * q.z, sa * q.y + ca * q.z);
        const float length = std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z);
        if (length > 1e-6f)
            turned = turned + turned * (echoPush / length);
        echo.position = turned;
        echo.tangent.x *= sizeScale;
        particles[half + i] = echo;
    }
}

} // namespace SpaceParticles
