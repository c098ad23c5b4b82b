#include "SceneKit.h"
#include "Scenes.h"

#include "showformats/SunAngles.h"

#include <cmath>
#include <functional>

namespace scene {

namespace {

// A point at `radius` from the planet's axis, `angle` radians from +Z towards +X.
Vec3 around(float angle, float radius, float height)
{
    return Vec3(radius * std::sin(angle), height, radius * std::cos(angle));
}

// A camera item keyed every `step` beats over its shot.
LightwaveItem shot(float from, float to, float step, const std::function<CameraKey(float)>& at)
{
    LightwaveItem item = camera();
    std::vector<CameraKey> keys;
    for (float b = from; b <= to + 0.01f; b += step)
        keys.push_back(at(std::fmin(b, to)));
    cameraPath(item, keys);
    return item;
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The circuit cuboid circles the planet inside the belt and passes before the planet at
// beat 88, seen from the camera of beats 80-96, which looks at the planet's night side with
// the sun above and behind it.
constexpr float kCuboidOrbit = 48.0f, kCuboidSpeed = 0.075f, kCuboidFront = 0.9f;

// The sun as Space.params places it (its site and date, the time of day climbing from 6.6 to 7.4
// hours over the part), 100 units out as the part draws it; the glow round it and the planet's air.
constexpr float kSunGlow = 8.0f, kPlanetAir = 7.0f;

Vec3 sunAt(float b)
{
    return SunAngles::at(172.0f, 0.8f, 0.0f, 0.0f, 6.6f + 0.8f * b / 192.0f).direction() * 100.0f;
}

Vec3 cuboidAt(float b)
{
    return around(kCuboidFront + kCuboidSpeed * (b - 88.0f), kCuboidOrbit, 3.0f + 2.0f * std::sin(0.3f * b));
}

} // namespace

std::vector<LightwaveItem> space()
{
    // The planet (radius 6) stays inside the particle pictures' cylinder (radius 10.25), the
    // belt reaches 130 (rocks) and 220 (dust). Item 0 is the planet, 2 the cuboid, the last the
    // star dome's centre; the others are one camera per shot, picked by Space.dat's envelope 8
    // on bar lines. The time of day in Space.params keeps the sun low over the planet's -Z
    // side, about (12, 45, -88) at 100 units: shots that want it look past the planet that way.
    std::vector<LightwaveItem> items;
    LightwaveItem planet = nullObject("Planet");
    setStatic(planet, {Vec3(), Vec3(), Vec3(6, 6, 6)});
    items.push_back(planet);

    // 1, beats 0-16: the spiral unwinds out of the planet, seen from above its plane, the
    // planet half in sunlight.
    items.push_back(shot(0, 16, 4, [](float b) {
        float t = b / 16.0f;
        return CameraKey{b, around(1.9f + 0.2f * t, mix(90, 70, t), mix(48, 38, t)), Vec3(0, -4, 0)};
    }));

    LightwaveItem cuboid = objectLayer("cuboid.lwo", 1);
    bake(cuboid, 56, 104, 2, [](float b) {
        float t = (b - 62) / 38.0f;
        return Pose{cuboidAt(b), Vec3(t * 4.0f, t * 2.5f, t * 1.5f), Vec3(3, 3, 3)};
    });
    items.push_back(cuboid);

    // 3, beats 16-32: wide, the whole spiral growing to radius 100 with the sun beyond.
    items.push_back(shot(16, 32, 4, [](float b) {
        float t = (b - 16) / 16.0f;
        return CameraKey{b, around(0.55f - 0.1f * t, 215, mix(95, 80, t)), Vec3(0, 10, -25)};
    }));
    // 4, beats 32-48: the burst, the belt flying out, the spiral swallowed by the sun.
    items.push_back(shot(32, 48, 4, [](float b) {
        float t = (b - 32) / 16.0f;
        return CameraKey{b, around(0.9f - 0.1f * t, mix(190, 165, t), mix(60, 45, t)), Vec3(0, 12, -30)};
    }));
    // 5, beats 48-64: across the line from the sun to the planet, the sun spraying the spiral out
    // towards the planet: both whole in the picture, the sun high on one side, the planet low on
    // the other, the spray between them.
    items.push_back(shot(48, 64, 4, [](float b) {
        float t = (b - 48) / 16.0f;
        const Vec3 eye(mix(80, 68, t), mix(40, 44, t), mix(-52, -36, t));
        const Vec3 view = Vec3(8, 30, -58) - eye;
        const Vec3 sun = sunAt(b);
        std::vector<Vec3> keep;
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f}) {
                    keep.push_back(sun + Vec3(x, y, z) * kSunGlow);
                    keep.push_back(Vec3(x, y, z) * kPlanetAir);
                }
        const Vec3 framed = frameFrom(view, keep, sun * 0.5f, 0.0f, 45.0f * kPi / 180.0f, 16.0f / 9.0f, 0.85f);
        return CameraKey{b, framed, framed + view};
    }));
    // 6, beats 64-80: chasing the cuboid along the belt, rocks sliding by.
    items.push_back(shot(64, 80, 2, [](float b) {
        float a = kCuboidFront + kCuboidSpeed * (b - 88.0f);
        Vec3 eye = around(a - 0.45f, kCuboidOrbit + 8.0f, 8.0f);
        return CameraKey{b, eye, cuboidAt(b + 2.0f)};
    }));
    // 7, beats 80-96: the cuboid passes before the planet's lit crescent, the sun behind.
    items.push_back(shot(80, 96, 4, [](float b) {
        float t = (b - 80) / 16.0f;
        return CameraKey{b, around(kCuboidFront, mix(80, 72, t), mix(12, 10, t)), Vec3(0, 3, 0)};
    }));
    // 8, beats 96-112: the title turns past the camera, which follows it at a slower pace,
    // just inside the belt and above its dust.
    items.push_back(shot(96, 112, 2, [](float b) {
        float a = -1.785f - 0.2678f * (b - 96);
        return CameraKey{b, around(a, 27, 5.0f), Vec3(0, 0.5f, 0)};
    }));
    // 9, beats 112-128: the group logo, likewise; the sun stands behind the planet at its peak.
    items.push_back(shot(112, 128, 2, [](float b) {
        float a = 2.142f - 0.2678f * (b - 112);
        return CameraKey{b, around(a, 27, 5.0f), Vec3(0, 0.5f, 0)};
    }));
    // 10, beats 128-144: the butterfly; the curve lies on its side, the camera rolls to stand it up.
    items.push_back(shot(128, 144, 2, [](float b) {
        float a = 3.942f + 0.1945f * (b - 128);
        return CameraKey{b, around(a, 38, 11.0f), Vec3(0, 2, 0), -kPi / 2};
    }));
    // 11, beats 144-160: the planet in its belt, wide, before it breaks.
    items.push_back(shot(144, 160, 4, [](float b) {
        float t = (b - 144) / 16.0f;
        return CameraKey{b, around(mix(0.6f, 0.45f, t), mix(95, 75, t), mix(26, 20, t)), Vec3(0, 5, -15)};
    }));
    // 12, beats 160-176: the explosion, close, from the planet's sunlit side.
    items.push_back(shot(160, 176, 4, [](float b) {
        float t = (b - 160) / 16.0f;
        return CameraKey{b, around(mix(1.75f, 1.55f, t), mix(48, 58, t), mix(12, 16, t)), Vec3()};
    }));
    // 13, beats 176-192: the pieces flying apart, wider, into the fade.
    items.push_back(shot(176, 192, 4, [](float b) {
        float t = (b - 176) / 16.0f;
        return CameraKey{b, around(mix(1.2f, 1.0f, t), mix(55, 66, t), mix(20, 24, t)), Vec3()};
    }));

    LightwaveItem centre = camera();
    setStatic(centre, {Vec3(), Vec3(), Vec3(1, 1, 1)});
    items.push_back(centre);
    return items;
}

const std::vector<SceneFile>& sceneFiles()
{
    static const std::vector<SceneFile> files = {
        {"space.lws", space},
        {"water_island.lws", waterIsland},
        {"transformation_baked_ik.lws", awakening},
        {"charge_and_blast_baked_ik.lws", chargeAndBlast},
        {"charge_and_blast_baked_joints.lws", chargeAndBlastJoints},
        {"vondrel.lws", vondrel},
    };
    return files;
}

} // namespace scene
