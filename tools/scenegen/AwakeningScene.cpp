#include "SceneKit.h"
#include "Scenes.h"
#include "Walker.h"

#include "parts/GreetingFlights.h"
#include "showformats/SunAngles.h"

#include <cmath>

namespace scene {

namespace {

constexpr float kFirstBeat = 400.0f, kLastBeat = 528.0f;
constexpr float kWakeEnd = 440.0f;
constexpr float kStride = 0.45f; // units per beat

// The machine wakes behind the greetings, rising out of a crouch until beat 440, then walks
// east along z = -18 with a slight sway: the greetings form in front of it, seen from +z.
Vec3 bodyPlace(float b)
{
    const float rise = std::fmin(1.0f, std::fmax(0.0f, (b - kFirstBeat) / (kWakeEnd - kFirstBeat)));
    const float y = 2.6f + 1.6f * rise * rise * (3 - 2 * rise);
    const float walked = std::fmax(0.0f, b - kWakeEnd) * kStride;
    return Vec3(-4.0f + walked, y, -18.0f + 2.0f * std::sin(walked * 0.08f));
}

float bodyHeading(float b)
{
    const float walked = std::fmax(0.0f, b - kWakeEnd) * kStride;
    // Facing along its path: +x, turning with the sway (heading turns +z towards +x).
    return std::atan2(1.0f, 0.16f * std::cos(walked * 0.08f));
}

// The sun as the sky of the part shows it (the site and date of data/params/Awakening.params,
// its time of day running from 14.5 to 15.5 hours): the shadow camera stands in its light.
Vec3 sunDirection(float b)
{
    const float hours = 14.5f + (b - kFirstBeat) / (kLastBeat - kFirstBeat);
    return SunAngles::at(200.0f, 0.7f, 0.0f, 0.0f, hours).direction();
}

Vec3 add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 scaled(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }

// Greeting k forms in the bar from 400 + 4k. Cameras 0 and 1 take the greetings in turn, each
// framing its greeting from the side it reads from, dollying in over its bar, and moving to
// its next greeting while the other camera is on.
void greetingShots(std::vector<CameraKey>& keys, int camera)
{
    for (int k = camera; k < kGreetingCount; k += 2) {
        const GreetingFlight& flight = kGreetingFlights[k];
        const Vec3 side = greetingReadingSide(k);
        const float from = kFirstBeat + 4.0f * float(k);
        const Vec3 target = add(flight.p2, Vec3(0.0f, 0.3f, 0.0f));
        const Vec3 lift(0.0f, 1.6f, 0.0f);
        keys.push_back({from, add(add(flight.p2, scaled(side, 13.0f)), lift), target});
        keys.push_back({from + 3.9f, add(add(flight.p2, scaled(side, 10.5f)), lift), target});
    }
}

} // namespace

std::vector<LightwaveItem> awakening()
{
    BodyMotion motion;
    motion.position = bodyPlace;
    motion.heading = bodyHeading;
    motion.walkFrom = kWakeEnd;
    motion.walkTo = kLastBeat;
    Walker walker(motion, 1.4f, 3.4f);
    checkFeet(walker, kFirstBeat, kLastBeat, "awakening");

    std::vector<LightwaveItem> items;
    bakeRig(items, walker, "cuboid3.lwo", 396, 532, 0.5f);

    auto body = [&](float b) { return walker.body(b).position; };
    std::vector<CameraKey> c0, c1, c2, c3;
    greetingShots(c0, 0);
    greetingShots(c1, 1);
    // After the greetings: camera 1 low beside the walking machine (496-512), camera 0
    // circling it (512-528).
    // Their keys are close enough for straight spans to read as curves.
    for (float b = 488; b <= kLastBeat; b += 2) {
        const Vec3 p = body(b);
        c1.push_back({b, Vec3(p.x - 6.0f, 1.8f, p.z + 10.0f), Vec3(p.x + 2.0f, p.y - 0.5f, p.z)});
        const float a = 0.9f + (b - 504) * 0.035f;
        if (b >= 504)
            c0.push_back({b, Vec3(p.x + 24 * std::sin(a), 7, p.z + 24 * std::cos(a)), p});
    }
    for (float b = kFirstBeat; b <= kLastBeat; b += 8) {
        const Vec3 p = body(b);
        // Camera 2 looks at the body from the sunny side, close (480-496).
        c2.push_back({b, Vec3(p.x + 9, 7, p.z + 13), p});
        // Camera 3 is also the sun's view for the shadow map.
        c3.push_back({b, add(p, scaled(sunDirection(b), 36.0f)), p});
    }
    LightwaveItem cams[4] = {camera(), camera(), camera(), camera()};
    // The greeting shots hold still between their keys.
    cameraPath(cams[0], c0, EnvelopeKey::ST_LINEAR);
    cameraPath(cams[1], c1, EnvelopeKey::ST_LINEAR);
    cameraPath(cams[2], c2);
    cams[2].target = 0; // the third camera looks at the body
    cameraPath(cams[3], c3);
    for (LightwaveItem& c : cams)
        items.push_back(c);
    return items;
}

} // namespace scene
