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
// east along z = -22 with a slight sway. It stands where the greeting shots, which look at
// their greetings from the side they read from (+z, +x for the sideways tile), keep it whole in
// frame behind them: east of most greetings' x, far enough back to stay small.
Vec3 bodyPlace(float b)
{
    const float rise = std::fmin(1.0f, std::fmax(0.0f, (b - kFirstBeat) / (kWakeEnd - kFirstBeat)));
    const float y = 2.6f + 1.6f * rise * rise * (3 - 2 * rise);
    const float walked = std::fmax(0.0f, b - kWakeEnd) * kStride;
    return Vec3(8.0f + walked, y, -22.0f + 2.0f * std::sin(walked * 0.08f));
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

// What a shot keeps in frame of the machine at a beat: its body and every joint of its legs.
std::vector<Vec3> machinePoints(const Walker& walker, float b)
{
    std::vector<Vec3> points;
    const Vec3 body = walker.body(b).position;
    points.push_back(add(body, Vec3(0.0f, 1.5f, 0.0f)));
    points.push_back(add(body, Vec3(0.0f, -1.0f, 0.0f)));
    for (int k = 0; k < 4; ++k) {
        for (int piece = 0; piece < 4; ++piece)
            points.push_back(walker.pieceWorld(k, piece, b).getTranslation());
        points.push_back(walker.leg(k, b).footTip);
    }
    return points;
}

// Greeting k forms in the bar from 400 + 4k. Cameras 0 and 1 take the greetings in turn, each
// looking at its greeting square on from the side it reads from, a little from above, and
// dollying in over its bar. The framing keeps the whole greeting and the whole machine behind
// it in the picture, the greeting as near the middle as that allows; when the machine stands too
// far to the side for both, the shot keeps the greeting alone and the machine well out of it.
void greetingShots(std::vector<CameraKey>& keys, int camera, const Walker& walker)
{
    constexpr float kFovY = 45.0f * kPi / 180.0f, kAspect = 16.0f / 9.0f, kMargin = 0.82f;
    constexpr float kNearest = 10.5f, kFarthest = 15.0f, kDolly = 2.5f;
    for (int k = camera; k < kGreetingCount; k += 2) {
        const GreetingFlight& flight = kGreetingFlights[k];
        const Vec3 side = greetingReadingSide(k);
        const Vec3 across(side.z, 0.0f, side.x);
        const float from = kFirstBeat + 4.0f * float(k);
        const Vec3 view = normalize(Vec3(-side.x, -0.1f, -side.z));
        // The formed tile is 8 by 4 units round p2, waving by up to a unit.
        std::vector<Vec3> greeting, both;
        for (float x : {-4.5f, 4.5f})
            for (float y : {-2.5f, 2.5f})
                greeting.push_back(add(flight.p2, add(scaled(across, x), Vec3(0.0f, y, 0.0f))));
        both = greeting;
        for (float b : {from + 1.5f, from + 3.9f})
            for (const Vec3& p : machinePoints(walker, b))
                both.push_back(p);
        Vec3 eye = frameFrom(view, both, flight.p2, kNearest, kFovY, kAspect, kMargin);
        if (dot(flight.p2 - eye, view) > kFarthest)
            eye = frameFrom(view, greeting, flight.p2, kNearest, kFovY, kAspect, kMargin);
        keys.push_back({from, eye - view * kDolly, eye + view * 10.0f});
        keys.push_back({from + 3.9f, eye, eye + view * 10.0f});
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
    greetingShots(c0, 0, walker);
    greetingShots(c1, 1, walker);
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
