#include "SceneKit.h"
#include "Scenes.h"
#include "Walker.h"

#include "showformats/SunAngles.h"

#include <cmath>
#include <functional>

namespace scene {

namespace {

constexpr float kFirstBeat = 528.0f, kLastBeat = 656.0f;
constexpr float kWalkFrom = 528.0f, kWalkTo = 560.0f;
constexpr float kBlast = 576.0f;
// The laser's target: the rock island that cracks open after the blast (its mesh is modelled
// there), between the machine's stand and the crater that holds the tech islands at (-60, 0, 0).
const Vec3 kTarget(-36.0f, 4.0f, -18.0f);
const Vec3 kCrater(-60.0f, 0.0f, 0.0f);

Vec3 add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 scaled(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return add(a, scaled(Vec3(b.x - a.x, b.y - a.y, b.z - a.z), t)); }
float smooth(float t)
{
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

// The big machine strides from the east towards the islands and stops within its laser's reach
// of the rock island; it rocks a little with every step, so its body turns with its walk.
const Vec3 kStart(6.0f, 4.3f, 10.0f), kStand(-22.0f, 4.3f, -2.0f);

float walked(float b) { return smooth((b - kWalkFrom) / (kWalkTo - kWalkFrom)); }

Vec3 bodyPlace(float b) { return lerp(kStart, kStand, walked(b)); }

float bodyHeading(float b)
{
    // Facing along its walk (heading turns +z towards +x), swaying as the legs take turns.
    const Vec3 d(kStand.x - kStart.x, 0.0f, kStand.z - kStart.z);
    const float along = std::atan2(d.x, d.z);
    const float stepping = b > kWalkFrom && b < kWalkTo ? 0.05f * std::sin((b - kWalkFrom) * kPi * 0.5f) : 0.0f;
    return along + stepping;
}

// The sun of data/params/ChargeAndBlast.params (its site and date; 17 to 17.6 hours).
Vec3 sunDirection(float b)
{
    const float hours = 17.0f + 0.6f * (b - kFirstBeat) / (kLastBeat - kFirstBeat);
    return SunAngles::at(200.0f, 0.7f, 0.0f, 0.0f, hours).direction();
}

// A camera's path as shots: within each, keys every two beats from the shot's own eye and target
// functions; between its shots the camera moves unseen.
struct Shot
{
    float from, to;
    std::function<Vec3(float)> eye, target;
};

std::vector<CameraKey> shots(const std::vector<Shot>& list)
{
    std::vector<CameraKey> keys;
    for (const Shot& shot : list)
        for (float b = shot.from; b <= shot.to + 0.01f; b += 2.0f)
            keys.push_back({b, shot.eye(b), shot.target(b)});
    return keys;
}

} // namespace

std::vector<LightwaveItem> chargeAndBlast()
{
    BodyMotion motion;
    motion.position = bodyPlace;
    motion.heading = bodyHeading;
    motion.walkFrom = kWalkFrom;
    motion.walkTo = kWalkTo;
    Walker walker(motion, 1.4f, 3.4f);
    checkFeet(walker, kFirstBeat, kLastBeat, "charge and blast");

    std::vector<LightwaveItem> items;
    const std::string object = "cuboid4.lwo";
    bakeRig(items, walker, object, 524, 660, 0.5f);
    // 17-33 extras, never first children: plates on each leg's pieces, a gun mount on leg 0's
    // root that aims its -Y at the rock island, the gun on it (scale only: the laser origin).
    for (int k = 0; k < 4; ++k)
        for (int piece = 0; piece < 3; ++piece) {
            LightwaveItem plate = objectLayer(object, 6, 1 + k * 4 + piece);
            setStatic(plate, {Vec3(1.0f, 0.3f, 0), Vec3(0, 0, 0), Vec3(0.6f, 1, 0.5f)});
            items.push_back(plate);
        }
    int mountIndex = int(items.size());
    LightwaveItem mount = objectLayer(object, 7, 1);
    bake(mount, 524, 660, 1, [&](float b) {
        Mat4 rootWorld = walker.pieceWorld(0, 0, b);
        Vec3 at(0.3f, 1.2f, 0);
        Vec3 origin = rootWorld.transformPoint(at);
        Vec3 aim(kTarget.x - origin.x, kTarget.y - origin.y, kTarget.z - origin.z);
        Vec3 local(rootWorld[0] * aim.x + rootWorld[4] * aim.y + rootWorld[8] * aim.z,
                   rootWorld[1] * aim.x + rootWorld[5] * aim.y + rootWorld[9] * aim.z,
                   rootWorld[2] * aim.x + rootWorld[6] * aim.y + rootWorld[10] * aim.z);
        // Aim +X at the target, then bank a quarter turn so -Y points there instead.
        Vec3 r = aimX(local);
        return Pose{at, Vec3(r.x, 0, r.z + kPi / 2), Vec3(1, 1, 1)};
    });
    items.push_back(mount);
    LightwaveItem gun = objectLayer(object, 5, mountIndex);
    bake(gun, 524, 660, 1, [](float b) {
        // Swells as it charges.
        float charge = b < 544 ? 0.6f : b < 564 ? 0.6f + 0.4f * (b - 544) / 20.0f : 1.0f;
        return Pose{Vec3(0, 0.5f, 0), Vec3(), Vec3(charge, charge, charge)};
    });
    items.push_back(gun);
    for (int k = 1; k < 4; ++k) { // antennas on the other leg roots, after their first child
        LightwaveItem antenna = objectLayer(object, 8, 1 + k * 4);
        setStatic(antenna, {Vec3(0.5f, 0.3f, 0), Vec3(0, 0, 0.3f), Vec3(1, 1, 1)});
        items.push_back(antenna);
    }
    // Pipes: 32 nulls drawing a web from the machine's side of the crater into it.
    for (int i = 0; i < 32; ++i) {
        LightwaveItem pipe = nullObject("Pipe");
        float a = i / 32.0f * 2 * kPi;
        Vec3 start(-40 + 8 * std::cos(a), 2 + 6 * (i % 4), 8 * std::sin(a));
        Vec3 end(-60 + 14 * std::cos(a * 3), 14 + 3 * std::sin(a * 2), 14 * std::sin(a * 3));
        bake(pipe, 0, 4, 1, [start, end](float t) {
            float s = t / 4.0f;
            Vec3 p(start.x + (end.x - start.x) * s, start.y + (end.y - start.y) * s + std::sin(s * kPi) * 6,
                   start.z + (end.z - start.z) * s);
            return Pose{p, Vec3(), Vec3(1, 1, 1)};
        });
        items.push_back(pipe);
    }
    LightwaveItem blobs = nullObject("Blobs");
    // A tight loop: the balls spread along it make one boiling cluster over the crater.
    bake(blobs, 0, 16, 1, [](float t) {
        float a = t / 16.0f * 2 * kPi;
        return Pose{Vec3(-60 + 3 * std::cos(a), 30 + 2 * std::sin(2 * a), 3 * std::sin(a)), Vec3(), Vec3(1, 1, 1)};
    });
    items.push_back(blobs);

    auto body = [&](float b) { return walker.body(b).position; };
    auto gunAt = [&](float b) { return walker.pieceWorld(0, 0, b).transformPoint(Vec3(0.3f, 1.7f, 0)); };
    const Vec3 islands(-52.0f, 12.0f, -6.0f);
    auto orbit = [](float radius, float height, float start, float speed) {
        return [=](float b) {
            const float a = start + (b - kBlast) * speed;
            return Vec3(kCrater.x + radius * std::sin(a), height, kCrater.z + radius * std::cos(a));
        };
    };
    auto fixed = [](Vec3 v) { return [v](float) { return v; }; };
    // The late sun stands low over +z (west): the shots look across it or into it, so the light
    // is hard, the shadows long and the beam crosses the picture. The beam runs from the machine's
    // stand to the rock island along (-0.66, 0, -0.75); its side towards +x and -z faces the sun.
    LightwaveItem cams[4] = {camera(), camera(), camera(), camera()};
    // Camera 0: beside the striding machine on its shadow side, the islands beyond; the blast from
    // the south-east, the sun behind the rock; round the crater into the light.
    cameraPath(cams[0],
               shots({{528, 544, [&](float b) { return add(body(b), Vec3(24.0f, 8.0f, -24.0f)); },
                       [&](float b) {
                           const Vec3 ahead = lerp(body(b), islands, 0.3f);
                           return Vec3(ahead.x, 2.5f, ahead.z);
                       }},
                      {576, 592, [](float b) { return Vec3(-10.0f - (b - kBlast) * 0.25f, 9, -40); },
                       fixed(Vec3(-48, 15, -8))},
                      {624, 640, orbit(55, 26, 2.3f, 0.02f), fixed(Vec3(-60, 22, 0))}}),
               EnvelopeKey::ST_LINEAR);
    // Camera 1: the whole field from the beam's sunny side while the laser charges, the beam
    // crossing from the machine to the rock; later round the crater and the final pull back
    // with the sun low over the islands.
    cameraPath(cams[1],
               shots({{544, 560, [](float b) { return Vec3(8.0f - (b - 544) * 0.3f, 14, -38.0f + (b - 544) * 0.2f); },
                       fixed(Vec3(-29, 5, -4))},
                      {592, 608, orbit(42, 14, 1.9f, 0.03f), fixed(Vec3(-60, 20, 0))},
                      {640, 656, [](float b) { return Vec3(-8.0f + (b - 640) * 0.4f, 22, -50.0f - (b - 640) * 0.8f); },
                       fixed(Vec3(-50, 14, -4))}}),
               EnvelopeKey::ST_LINEAR);
    // Camera 2: close on the gun from the beam's side, the beam running off into the rock; later
    // close on the metaballs against the sun.
    cameraPath(cams[2],
               shots({{560, 576, [&](float b) { return add(gunAt(b), Vec3(8.0f - (b - 560) * 0.08f, 3.0f, -8.0f)); },
                       [&](float b) { return lerp(gunAt(b), kTarget, 0.25f); }},
                      {608, 624, orbit(38, 14, 3.5f, 0.05f), fixed(Vec3(-60, 20, 0))}}),
               EnvelopeKey::ST_LINEAR);
    // Camera 3 is the sun's view for the shadow map, over the machine's stand and the islands.
    const Vec3 middle(-40.0f, 4.0f, -6.0f);
    std::vector<CameraKey> c3;
    for (float b = kFirstBeat; b <= kLastBeat; b += 8)
        c3.push_back({b, add(middle, scaled(sunDirection(b), 80.0f)), middle});
    cameraPath(cams[3], c3);
    for (LightwaveItem& c : cams)
        items.push_back(c);
    return items;
}

} // namespace scene
