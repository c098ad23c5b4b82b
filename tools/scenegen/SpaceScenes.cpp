#include "SceneKit.h"
#include "Scenes.h"

#include <cmath>

namespace scene {

namespace {

Vec3 orbit(float radius, float angle, float height)
{
    return Vec3(radius * std::cos(angle), height, radius * std::sin(angle));
}

} // namespace

std::vector<LightwaveItem> space()
{
    // 0 the planet (its scale is the planet's size), 1 and 3-6 cameras, 2 the cuboid that
    // tumbles past in beats 62-100, 7 a camera at the centre that carries the star dome.
    std::vector<LightwaveItem> items;
    LightwaveItem planet = nullObject("Planet");
    setStatic(planet, {Vec3(), Vec3(), Vec3(40, 40, 40)});
    items.push_back(planet);

    LightwaveItem cam1 = camera(); // slow approach from the night side into daylight
    cameraPath(cam1, {{0, orbit(260, 2.6f, 30), Vec3()},
                      {64, orbit(190, 2.0f, 20), Vec3()},
                      {128, orbit(150, 1.4f, 10), Vec3(0, 5, 0)},
                      {192, orbit(120, 0.9f, 5), Vec3(0, 0, 0)}});
    items.push_back(cam1);

    LightwaveItem cuboid = objectLayer("cuboid.lwo", 1);
    bake(cuboid, 56, 104, 4, [](float b) {
        float t = (b - 62) / 38.0f;
        Pose p;
        p.position = Vec3(-90 + 180 * t, 15 - 8 * t, 110 - 30 * t);
        p.rotation = Vec3(t * 4.0f, t * 2.5f, t * 1.5f);
        float s = b < 62 || b > 100 ? 0.0f : 3.0f;
        p.scale = Vec3(s, s, s);
        return p;
    }, EnvelopeKey::ST_LINEAR);
    items.push_back(cuboid);

    LightwaveItem cam3 = camera(); // along the belt, rocks sliding by
    cameraPath(cam3, {{0, orbit(135, 0.0f, 4), orbit(135, 0.6f, 0)},
                      {96, orbit(135, 1.2f, -3), orbit(135, 1.8f, 0)},
                      {192, orbit(135, 2.4f, 5), orbit(135, 3.0f, 0)}});
    items.push_back(cam3);

    LightwaveItem cam4 = camera(); // the burst and the title, face on
    cameraPath(cam4, {{0, Vec3(0, 8, -200), Vec3(0, 0, 0)}, {192, Vec3(30, 12, -170), Vec3(0, 0, 0)}});
    items.push_back(cam4);

    LightwaveItem cam5 = camera(); // watching the cuboid cross in front of the planet
    cameraPath(cam5, {{0, Vec3(-40, 30, 170), Vec3(0, 10, 90)}, {192, Vec3(40, 25, 165), Vec3(0, 5, 90)}});
    items.push_back(cam5);

    LightwaveItem cam6 = camera(); // high above the pole for the explosion
    cameraPath(cam6, {{0, Vec3(0, 230, 60), Vec3()}, {192, Vec3(50, 200, 90), Vec3()}});
    items.push_back(cam6);

    LightwaveItem centre = camera();
    setStatic(centre, {Vec3(), Vec3(), Vec3(1, 1, 1)});
    items.push_back(centre);
    return items;
}

std::vector<LightwaveItem> vondrel()
{
    std::vector<LightwaveItem> items;
    // 0-6 the large tech islands in a ring around the head, slowly turning.
    for (int i = 0; i < 7; ++i) {
        LightwaveItem island = objectLayer("tech_island-1.lwo", 1);
        float a = i / 7.0f * 2 * kPi;
        Vec3 at(std::cos(a) * 42, 0, std::sin(a) * 42);
        bake(island, 656, 720, 8, [at, i](float b) {
            return Pose{at, Vec3((b - 656) * 0.004f * (i % 2 ? 1 : -1) + i, 0, 0), Vec3(1, 1, 1)};
        });
        items.push_back(island);
    }
    // 7-14 smaller islands further out, each turning about its own pivot.
    for (int i = 0; i < 8; ++i) {
        LightwaveItem island = objectLayer("tech_island-3.lwo", 1);
        float a = (i + 0.5f) / 8.0f * 2 * kPi;
        Vec3 at(std::cos(a) * 80, 0, std::sin(a) * 80);
        bake(island, 656, 720, 8, [at, i](float b) {
            return Pose{at, Vec3((b - 656) * 0.006f + i * 0.7f, 0, 0), Vec3(1, 1, 1)};
        });
        island.pivot = Vec3(0, 0, 0);
        items.push_back(island);
    }
    // 15 the ship's offset from the head, 16 its orbit.
    LightwaveItem beagle = objectLayer("beagle.lwo", 1);
    bake(beagle, 656, 720, 4, [](float b) {
        return Pose{Vec3(24, 14, 0), Vec3(0, 0, 0.25f * std::sin((b - 656) * 0.2f)), Vec3(1.5f, 1.5f, 1.5f)};
    });
    items.push_back(beagle);
    LightwaveItem orbitItem = nullObject("BeagleOrbit");
    bake(orbitItem, 656, 720, 4, [](float b) { return Pose{Vec3(), Vec3((b - 656) * 0.05f, 0, 0), Vec3(1, 1, 1)}; });
    items.push_back(orbitItem);

    const Vec3 head(0, 6, 0);
    LightwaveItem c0 = camera();
    cameraPath(c0, {{656, Vec3(0, 12, 60), head}, {688, Vec3(30, 10, 50), head}, {720, Vec3(45, 9, 25), head}});
    LightwaveItem c1 = camera();
    cameraPath(c1, {{656, Vec3(-20, 4, 22), Vec3(0, 8, 0)}, {720, Vec3(-24, 6, 12), Vec3(0, 8, 0)}});
    LightwaveItem c2 = camera();
    cameraPath(c2, {{656, Vec3(60, 40, -60), Vec3(0, 0, 0)}, {720, Vec3(80, 50, -10), Vec3(0, 0, 0)}});
    LightwaveItem c3 = camera(); // also the shadow camera: everything within 1-256 units
    cameraPath(c3, {{656, Vec3(-50, 60, -50), head}, {720, Vec3(-30, 60, -60), head}});
    for (LightwaveItem* c : {&c0, &c1, &c2, &c3})
        items.push_back(*c);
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
