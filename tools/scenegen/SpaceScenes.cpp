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
