#include "SceneKit.h"
#include "Scenes.h"
#include "Walker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scene {


std::vector<LightwaveItem> chargeAndBlast()
{
    // The big machine strides towards the islands in the west, stops and fires.
    BodyMotion motion;
    motion.position = [](float b) {
        float walked = std::fmin(std::fmax(0.0f, b - 528), 32.0f) * 0.5f;
        return Vec3(10.0f - walked, 4.3f, 4.0f);
    };
    motion.heading = [](float) { return -kPi / 2; };
    motion.walkFrom = 528;
    motion.walkTo = 560;
    Walker walker(motion, 1.4f, 3.4f);
    checkFeet(walker, 528, 656, "charge and blast");

    std::vector<LightwaveItem> items;
    const std::string object = "cuboid4.lwo";
    bakeRig(items, walker, object, 524, 660, 0.5f);
    // 17-33 extras, never first children: plates on each leg's pieces, a gun mount on leg 0's
    // root that aims its -Y at the islands, the gun on it (scale only: the laser origin).
    for (int k = 0; k < 4; ++k)
        for (int piece = 0; piece < 3; ++piece) {
            LightwaveItem plate = objectLayer(object, 6, 1 + k * 4 + piece);
            setStatic(plate, {Vec3(1.0f, 0.3f, 0), Vec3(0, 0, 0), Vec3(0.6f, 1, 0.5f)});
            items.push_back(plate);
        }
    int mountIndex = int(items.size());
    LightwaveItem mount = objectLayer(object, 7, 1);
    bake(mount, 524, 660, 1, [&](float b) {
        // Mount sits above the hip; its -Y turns towards the island at (-60, 10, 0).
        Mat4 rootWorld = walker.pieceWorld(0, 0, b);
        Vec3 at(0.3f, 1.2f, 0);
        Vec3 origin = rootWorld.transformPoint(at);
        Vec3 aim(-60 - origin.x, 10 - origin.y, 0 - origin.z);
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
        float charge = b < 544 ? 0.6f : b < 564 ? 0.6f + 0.4f * (b - 544) / 20.0f : 1.0f;
        return Pose{Vec3(0, 0.5f, 0), Vec3(), Vec3(charge, charge, charge)};
    });
    items.push_back(gun);
    for (int k = 1; k < 4; ++k) { // antennas on the other leg roots, after their first child
        LightwaveItem antenna = objectLayer(object, 8, 1 + k * 4);
        setStatic(antenna, {Vec3(0.5f, 0.3f, 0), Vec3(0, 0, 0.3f), Vec3(1, 1, 1)});
        items.push_back(antenna);
    }
    // Pipes: 32 nulls drawing a web from the machine's side towards the islands.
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
    bake(blobs, 0, 16, 1, [](float t) {
        float a = t / 16.0f * 2 * kPi;
        return Pose{Vec3(-60 + 9 * std::cos(a), 30 + 7 * std::sin(2 * a), 9 * std::sin(a)), Vec3(), Vec3(1, 1, 1)};
    });
    items.push_back(blobs);

    auto bodyAt = [&](float b) { return walker.body(b).position; };
    std::vector<CameraKey> c0, c1, c2, c3;
    for (float b = 528; b <= 656; b += 8) {
        Vec3 p = bodyAt(b);
        c0.push_back({b, Vec3(p.x + 20, 7, p.z + 24), Vec3(p.x - 10, 5, p.z)});
        c1.push_back({b, Vec3(-20, 25, 45), Vec3(-60, 15, 0)});
        c2.push_back({b, Vec3(p.x + 6, 3, p.z - 10), Vec3(p.x - 20, 6, p.z)});
        c3.push_back({b, Vec3(-10, 70, -60), Vec3(-30, 5, 0)});
    }
    LightwaveItem cams[4] = {camera(), camera(), camera(), camera()};
    cameraPath(cams[0], c0);
    cameraPath(cams[1], c1);
    cameraPath(cams[2], c2);
    cameraPath(cams[3], c3);
    for (LightwaveItem& c : cams)
        items.push_back(c);
    return items;
}

std::vector<LightwaveItem> chargeAndBlastJoints()
{
    // 128 joints: eight arms of sixteen rising from the crater, swaying through the part.
    std::vector<LightwaveItem> items;
    for (int arm = 0; arm < 8; ++arm)
        for (int j = 0; j < 16; ++j) {
            int parent = j == 0 ? -1 : int(items.size()) - 1;
            LightwaveItem joint = objectLayer("joints.lwo", j % 2 == 0 ? 2 : 1, parent);
            float a = arm / 8.0f * 2 * kPi;
            Vec3 at = j == 0 ? Vec3(-60 + 20 * std::cos(a), 0, 20 * std::sin(a)) : Vec3(2, 0, 0);
            float phase = arm * 0.7f + j * 0.35f;
            bake(joint, 528, 656, 2, [=](float b) {
                float sway = 0.18f * std::sin(b * 0.2f + phase);
                Vec3 r = j == 0 ? Vec3(-a, 0, 1.2f) : Vec3(sway * 0.5f, 0, -0.12f + sway);
                return Pose{at, r, Vec3(1, 1, 1)};
            });
            items.push_back(joint);
        }
    return items;
}

} // namespace scene
