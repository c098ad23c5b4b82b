#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"
#include "showformats/LightwaveItem.h"

#include <functional>
#include <string>
#include <vector>

// Building blocks for our scene files: items, channels keyed in beats, cameras aimed at things.
namespace scene {

constexpr float kTempo = 160.0f;
constexpr float kPi = 3.14159265358979f;

struct Pose
{
    Vec3 position;
    Vec3 rotation; // heading, pitch, bank (radians), as the channels hold them
    Vec3 scale{1, 1, 1};
};

LightwaveItem objectLayer(const std::string& objectFile, int layer, int parent = -1);
LightwaveItem nullObject(const std::string& name, int parent = -1);
LightwaveItem camera();

// All nine channels hold one constant key each.
void setStatic(LightwaveItem& item, const Pose& pose);
// Keys every `step` beats from `from` to `to` (inclusive) with the pose the function gives;
// TCB spans for smooth paths. Groups that never change keep a single key, so the loaders
// see them as not animated.
void bake(LightwaveItem& item, float from, float to, float step, const std::function<Pose(float beat)>& pose,
          int spanType = 0);
// Keys of a camera path: positions and targets at the given beats; the rotation aims at the target.
struct CameraKey
{
    float beat;
    Vec3 eye;
    Vec3 target;
    float bank = 0.0f; // roll about the viewing direction (radians)
};
// TCB spans glide through the keys; linear ones hold still between equal keys.
void cameraPath(LightwaveItem& item, const std::vector<CameraKey>& keys, int spanType = 0);

// Where a camera looking along `direction` (vertical field of view `fovY` radians, width over
// height `aspect`) stands to hold every one of `points` within `margin` of the frame's half
// size: as close as that allows, but no closer than `nearest` to `subject` along the view, and
// with `subject` as near the middle of the frame as the points leave room for.
Vec3 frameFrom(const Vec3& direction, const std::vector<Vec3>& points, const Vec3& subject, float nearest, float fovY,
               float aspect, float margin);

// Heading and pitch that point the viewing direction (+Z) along dir.
Vec3 aimRotation(const Vec3& dir);

// An object's local transform from its channels (objects turn by the negated angles).
Mat4 objectLocal(const Pose& pose);

} // namespace scene
