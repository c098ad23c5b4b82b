#include "SceneKit.h"
#include "Scenes.h"

#include <cmath>

namespace scene {

namespace {

// The evening sun of the closing part stands low in this direction (azimuth from +X towards
// +Z); the shadow camera looks along it and the shots are planned around it.
constexpr float kSunAzimuth = 69.0f * kPi / 180.0f;
constexpr float kSunElevation = 8.0f * kPi / 180.0f;

// Seven large islands hover on a ring around the head, each credit 7.5 units above its
// island's deck; island 1 lies across the sea from the sun.
constexpr float kRing = 26.0f;
constexpr float kIsland1 = kSunAzimuth + kPi - 0.45f;

float islandAngle(int k) { return kIsland1 + (k - 1) * (2.0f * kPi / 7.0f); }
float islandHeight(int k) { return 11.0f + 1.5f * std::sin(k * 2.3f); }

Vec3 onRing(float radius, float angle, float height)
{
    return Vec3(radius * std::cos(angle), height, radius * std::sin(angle));
}

Vec3 credit(int k) { return onRing(kRing, islandAngle(k), islandHeight(k) + 0.5f + 7.0f); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t)
{
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A shot looking out from the ring's centre at credit k: the island is lit by the sun behind
// the camera and the words stand against the dusk side of the sky.
void creditShot(std::vector<CameraKey>& keys, int k, float start, float sweep)
{
    const float a = islandAngle(k);
    const Vec3 c = credit(k);
    keys.push_back({start, onRing(kRing - 19.0f, a - sweep, c.y - 1.0f), c});
    keys.push_back({start + 15.9f, onRing(kRing - 16.0f, a + sweep, c.y - 0.5f), c});
}

} // namespace

std::vector<LightwaveItem> vondrel()
{
    std::vector<LightwaveItem> items;
    // 0-6 the large islands, slowly turning where they hover.
    for (int k = 0; k < 7; ++k) {
        LightwaveItem island = objectLayer("tech_island-1.lwo", 1);
        const Vec3 at = onRing(kRing, islandAngle(k), islandHeight(k));
        const float turn = (k % 2 ? 1.0f : -1.0f) * 0.006f;
        bake(island, 656, 720, 8, [at, k, turn](float b) {
            return Pose{at, Vec3((b - 656) * turn + k * 0.9f, 0, 0), Vec3(1, 1, 1)};
        });
        items.push_back(island);
    }
    // 7-14 smaller islands drifting round the ring further out: each turns about a pivot at
    // the centre, so its position is the centre and the pivot its distance from it.
    for (int i = 0; i < 8; ++i) {
        LightwaveItem island = objectLayer("tech_island-3.lwo", 1);
        const float start = (i + 0.5f) / 8.0f * 2 * kPi;
        const float speed = (i % 2 ? 0.010f : 0.014f);
        const float height = 9.0f + 1.2f * static_cast<float>(i % 3);
        bake(island, 656, 720, 4, [start, speed, height](float b) {
            return Pose{Vec3(0, height, 0), Vec3(start + (b - 656) * speed, 0, 0), Vec3(1, 1, 1)};
        });
        island.pivot = Vec3(0, 0, -(44.0f + 2.0f * (i % 3)));
        items.push_back(island);
    }
    // 15 the beagle on its circle above the ring, banking gently; 16 turns the circle.
    LightwaveItem beagle = objectLayer("beagle.lwo", 1);
    bake(beagle, 656, 720, 4, [](float b) {
        return Pose{Vec3(19, 23, 0), Vec3(0, 0, 0.2f * std::sin((b - 656) * 0.2f)), Vec3(1.5f, 1.5f, 1.5f)};
    });
    items.push_back(beagle);
    LightwaveItem orbitItem = nullObject("BeagleOrbit");
    bake(orbitItem, 656, 720, 4, [](float b) { return Pose{Vec3(), Vec3(kPi + (b - 656) * 0.045f, 0, 0), Vec3(1, 1, 1)}; });
    items.push_back(orbitItem);

    const Vec3 head(0, 6, 0);
    const Vec3 awayFromSun = onRing(1.0f, kSunAzimuth + kPi, 0.0f);
    // Camera 0: across the sea towards the sun, the whole ring and the head against the
    // glitter, closing in on the title; at the end it rises back out over the ring.
    LightwaveItem c0 = camera();
    {
        const Vec3 far = Vec3(awayFromSun.x * 95, 34, awayFromSun.z * 95);
        const Vec3 title = credit(1);
        const Vec3 close = lerp(title, Vec3(awayFromSun.x * 60, title.y + 6, awayFromSun.z * 60), 0.35f);
        const float a4 = islandAngle(4);
        const Vec3 last = credit(4);
        cameraPath(c0, {{656, far, head},
                        {671.9f, close, title},
                        {704, onRing(kRing - 16.0f, a4, last.y + 1.5f), last},
                        {710, onRing(kRing - 26.0f, a4, last.y + 6.0f), last},
                        {720, onRing(-70.0f, a4, 48.0f), head}});
    }
    // Cameras 1 and 2: the credits of islands 2 and 3, seen from inside the ring.
    LightwaveItem c1 = camera();
    {
        std::vector<CameraKey> keys;
        creditShot(keys, 2, 672, 0.25f);
        cameraPath(c1, keys);
    }
    LightwaveItem c2 = camera();
    {
        std::vector<CameraKey> keys;
        creditShot(keys, 3, 688, -0.25f);
        cameraPath(c2, keys);
    }
    // Camera 3 is also the shadow camera: it looks along the sunlight at the whole scene, the
    // drifting islands included, within 1-256 units.
    LightwaveItem c3 = camera();
    const Vec3 sunward(std::cos(kSunElevation) * std::cos(kSunAzimuth), std::sin(kSunElevation),
                       std::cos(kSunElevation) * std::sin(kSunAzimuth));
    setStatic(c3, {Vec3(sunward.x * 135, sunward.y * 135 + 4, sunward.z * 135), aimRotation(Vec3() - sunward),
                   Vec3(1, 1, 1)});
    for (LightwaveItem* c : {&c0, &c1, &c2, &c3})
        items.push_back(*c);
    return items;
}

} // namespace scene
