/*
 * Builds chains of joints as one flat item list, linked by parent index, and bakes a pose function
 * for each.
 */
#include "SceneKit.h"
#include "Scenes.h"
#include "Walker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scene {

std::vector<LightwaveItem> chargeAndBlastJoints()
{
    // 128 joints: eight arms of sixteen rising from the crater, swaying through the part.
    std::vector<LightwaveItem> items;
    for (int arm = 0; arm < 8; ++arm)
        for (int j = 0; j < 16; ++j) {
            // The parent is the item pushed just before, so order matters: arm 1's root is item 16
            // without a parent, and its next joint gets parent 16.
            int parent = j == 0 ? -1 : int(items.size()) - 1;
            LightwaveItem joint = objectLayer("joints.lwo", j % 2 == 0 ? 2 : 1, parent);
            float a = arm / 8.0f * 2 * kPi;
            Vec3 at = j == 0 ? Vec3(-60 + 20 * std::cos(a), 0, 20 * std::sin(a)) : Vec3(2, 0, 0);
            float phase = arm * 0.7f + j * 0.35f;
            bake(joint, 528, 656, 2, [=](float b) {
                float sway = 0.18f * std::sin(b * 0.2f + phase);
                // Roots hold still; the others bend between -0.30 and 0.06 about the last axis.
                Vec3 r = j == 0 ? Vec3(-a, 0, 1.2f) : Vec3(sway * 0.5f, 0, -0.12f + sway);
                return Pose{at, r, Vec3(1, 1, 1)};
            });
            items.push_back(joint);
        }
    return items;
}

} // namespace scene
