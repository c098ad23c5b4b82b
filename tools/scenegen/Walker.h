#pragma once

#include "SceneKit.h"

#include <functional>
#include <vector>

// A four-legged machine baked into piece poses: a body, four legs of four pieces
// (each piece 2 units long along its local +X, the foot tip 2 units along the last one),
// feet planted on the water while the body walks, legs solved by inverse kinematics.
namespace scene {

struct BodyMotion
{
    // World position and heading of the body at a beat.
    std::function<Vec3(float beat)> position;
    std::function<float(float beat)> heading;
    // Beats where the legs step; outside it they stand.
    float walkFrom = 0;
    float walkTo = 0;
    float cycle = 4.0f; // beats for all four legs to step once
    float lift = 1.2f;
};

struct LegFrame
{
    Pose pieces[4];
    Vec3 footTip; // world, for checks
};

class Walker
{
public:
    Walker(const BodyMotion& motion, float hipSpread, float footReach);

    Pose body(float beat) const;
    // Local poses of leg k's four pieces at a beat, parent to child.
    LegFrame leg(int k, float beat) const;
    // Hip position of leg k in the body's frame (the leg root's local position).
    Vec3 hip(int k) const { return m_hips[k]; }
    // The world transform of leg k's root piece parent chain at a beat (for extras).
    Mat4 bodyWorld(float beat) const { return objectLocal(body(beat)); }
    Mat4 pieceWorld(int k, int piece, float beat) const;

private:
    Vec3 footTarget(int k, float beat) const;
    Vec3 neutralFoot(int k, float beat) const;

    BodyMotion m_motion;
    Vec3 m_hips[4];
    Vec3 m_feet[4]; // neutral foot in the body's frame, at water level when standing
};

// Appends the 17 rig pieces in item order: the body, then each leg's four pieces, leg roots
// parented to the body and every piece the only child of the one before. Keys every `step`.
void bakeRig(std::vector<LightwaveItem>& items, const Walker& walker, const std::string& objectFile, float from,
             float to, float step);
// Stops the build when a foot misses the water by more than a little: the legs cannot reach.
void checkFeet(const Walker& walker, float from, float to, const char* scene);

// Heading and bank (pitch 0) that turn a piece's local +X onto `localDir`.
Vec3 aimX(const Vec3& localDir);

} // namespace scene
