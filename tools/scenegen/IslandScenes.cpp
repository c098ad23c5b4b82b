#include "SceneKit.h"
#include "Scenes.h"

#include "IslandShape.h"
#include "imagelib/Noise.h"

#include <cmath>

namespace scene {

std::vector<LightwaveItem> waterIsland()
{
    std::vector<LightwaveItem> items;
    LightwaveItem island = nullObject("Island"); // 0: no role
    setStatic(island, {});
    items.push_back(island);

    // 1-4 trees standing on the island's ground.
    const float treeAngles[4] = {0.4f, 1.9f, 3.3f, 4.8f};
    const float treeRadii[4] = {9.0f, 13.0f, 7.0f, 15.0f};
    for (int i = 0; i < 4; ++i) {
        float x = std::cos(treeAngles[i]) * treeRadii[i], z = std::sin(treeAngles[i]) * treeRadii[i];
        LightwaveItem tree = nullObject("Tree");
        setStatic(tree, {Vec3(x, mesh::islandHeight(x, z) - 0.2f, z), Vec3(treeAngles[i] * 2, 0.05f * i, 0), Vec3(1, 1, 1)});
        items.push_back(tree);
    }
    for (int i = 5; i <= 6; ++i) { // 5, 6: no role
        LightwaveItem spare = nullObject("Spare");
        setStatic(spare, {});
        items.push_back(spare);
    }

    // 7 the floating cuboid's path: a slow loop over the water around the island.
    LightwaveItem cuboid = nullObject("Cuboid");
    bake(cuboid, 184, 416, 4, [](float b) {
        float a = (b - 184) / 232.0f * 2.0f * kPi * 1.5f;
        float r = 42.0f + 6.0f * std::sin(a * 2);
        return Pose{Vec3(std::cos(a) * r, 2.5f, std::sin(a) * r), Vec3(-a + kPi, 0.1f * std::sin(a * 3), 0),
                    Vec3(1, 1, 1)};
    });
    items.push_back(cuboid);

    // 8-27 pipes creeping over the island: each path runs over eight beats of its own.
    img::Noise noise(21001);
    for (int i = 0; i < 20; ++i) {
        LightwaveItem pipe = nullObject("IslandPipe");
        float start = i / 20.0f * 2 * kPi;
        bake(pipe, 0, 8, 1, [&, i, start](float t) {
            float a = start + t * 0.06f + 0.08f * noise.tiled(t * 0.5f, i * 1.7f, 64);
            float r = 4.0f + t * 2.6f;
            float x = std::cos(a) * r, z = std::sin(a) * r;
            return Pose{Vec3(x, std::fmax(mesh::islandHeight(x, z), 0.0f) + 0.3f, z), Vec3(), Vec3(1, 1, 1)};
        });
        items.push_back(pipe);
    }

    // 28-33 the six cameras.
    const Vec3 isle(0, 4, 0);
    auto cuboidAt = [](float b) {
        float a = (b - 184) / 232.0f * 2.0f * kPi * 1.5f;
        float r = 42.0f + 6.0f * std::sin(a * 2);
        return Vec3(std::cos(a) * r, 2.5f, std::sin(a) * r);
    };
    std::vector<std::vector<CameraKey>> cameras(6);
    // Keys every bar: the cameras that ride with the cuboid keep it framed between them.
    for (float b = 192; b <= 400; b += 4) {
        Vec3 c = cuboidAt(b);
        float a = std::atan2(c.z, c.x);
        cameras[0].push_back({b, Vec3(std::cos(a + 0.5f) * 70, 12, std::sin(a + 0.5f) * 70), c});
        cameras[1].push_back({b, Vec3(c.x * 1.25f, 5, c.z * 1.25f), Vec3(c.x, 2.5f, c.z)});
        cameras[2].push_back({b, Vec3(std::cos(b * 0.02f) * 55, 22, std::sin(b * 0.02f) * 55), isle});
        // Over the flower bed and the pipes, looking across the hill top.
        cameras[3].push_back({b, Vec3(std::cos(b * 0.015f + 2) * 34, 16, std::sin(b * 0.015f + 2) * 34),
                              Vec3(0, 8, 0)});
        cameras[4].push_back({b, Vec3(std::cos(-b * 0.01f) * 90, 40, std::sin(-b * 0.01f) * 90), isle});
        cameras[5].push_back({b, Vec3(c.x + 8, 3.5f, c.z - 8), isle});
    }
    for (auto& keys : cameras) {
        LightwaveItem cam = camera();
        cameraPath(cam, keys);
        items.push_back(cam);
    }
    return items;
}

} // namespace scene
