#pragma once

#include "math/Vec3.h"
#include "parts/SceneBuilding.h"
#include "parts/SkyAndSea.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/Device.h"
#include "showformats/LightwaveItem.h"
#include "scenegraph/Model.h"

#include <string>
#include <utility>
#include <vector>

// The islands the big machine fires at, west of the origin: a walled crater holding the tech
// islands, a rock that cracks open after the blast, a rig of 128 joints arching over the crater
// and a web of noise-shaken pipes running into it. Their programs flicker with the laser.
class BlastIslands : public Object
{
public:
    static constexpr const char* JOINTS_FILE = "data/scenes/charge_and_blast_baked_joints.lws";

    // The tech-island, rock, joint and pipe branches, then `seaBranch` (sea and sky) and the
    // crater (which blends over the sea) as the next children of `root`; the sea comes after
    // what stands in it so it shades only what they leave. The end points of pipes 5 to 30 (counted from 1)
    // go to `anchors`. False with a log line naming what is missing or refused.
    bool build(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root, SkyAndSea& skyAndSea,
               const std::vector<LightwaveItem>& items, std::vector<std::pair<Vec3, Vec3>>& anchors,
               const RefPtr<Node>& seaBranch);

    // A Model on the mesh with one sampler-set node per bin, its "diffuse" the next name.
    RefPtr<Model> createTechIsland(const RefPtr<Program>& program, const std::string& meshName,
                                   const std::vector<std::string>& names);
    // The joint rig under its program node; null with a log line when its file cannot be used.
    RefPtr<Node> createJointsIK(SkyAndSea& skyAndSea);

    // "emissive" on the tech, joint and rock programs; the rock's "damage" and "damage_scale".
    void setUniforms(RefPtr<Device>& device, float emissive, float damage, float damageScale);

private:
    bool buildPipes(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root, SkyAndSea& skyAndSea,
                    const std::vector<LightwaveItem>& items, std::vector<std::pair<Vec3, Vec3>>& anchors);

    RefPtr<Program> m_techProgram, m_jointsProgram, m_islandProgram;
};
