/*
 * Builds scene items and fills their nine channels from Pose values. An item starts with just its
 * identity from objectLayer, nullObject or camera; setStatic, bake or cameraPath then gives it
 * envelopes and the animated flags, one per group of three channels. These three read poses
 * through component(), so they share its channel order. frameFrom and aimRotation are plain
 * geometry, and cameraPath uses aimRotation to turn eye and target into angles.
 */
#include "SceneKit.h"

#include <cmath>

namespace scene {

namespace {

// One key at time zero, held both ways by the constant behaviours, gives the same value at any
// beat.
RefPtr<Envelope> constant(float value)
{
    RefPtr<Envelope> env = new Envelope();
    EnvelopeKey key;
    key.m_value = value;
    key.m_time = 0.0f;
    key.m_spantype = EnvelopeKey::ST_LINEAR;
    env->addKey(key);
    env->setPreBehavior(Envelope::BEH_CONSTANT);
    env->setPostBehavior(Envelope::BEH_CONSTANT);
    return env;
}

// Channels 0-2 are position, 3-5 rotation and 6-8 scale: channel 4 picks rotation, and 4 % 3 = 1
// picks its y, the pitch.
float component(const Pose& p, int channel)
{
    const Vec3& v = channel < 3 ? p.position : channel < 6 ? p.rotation : p.scale;
    int c = channel % 3;
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

} // namespace

LightwaveItem objectLayer(const std::string& objectFile, int layer, int parent)
{
    LightwaveItem item;
    item.kind = LightwaveItem::KIND_OBJECT_LAYER;
    item.layer = layer;
    item.name = objectFile + ":" + std::to_string(layer);
    item.parent = parent;
    return item;
}

LightwaveItem nullObject(const std::string& name, int parent)
{
    LightwaveItem item;
    item.kind = LightwaveItem::KIND_NULL_OBJECT;
    item.name = name;
    item.parent = parent;
    return item;
}

LightwaveItem camera()
{
    LightwaveItem item;
    item.kind = LightwaveItem::KIND_CAMERA;
    item.name = "Camera";
    return item;
}

void setStatic(LightwaveItem& item, const Pose& pose)
{
    item.channelCount = LightwaveItem::kChannelCount;
    for (int c = 0; c < LightwaveItem::kChannelCount; ++c)
        item.channels[c] = constant(component(pose, c));
    for (bool& a : item.animated)
        a = false;
}

// step must be positive for the loop to end, and from must not lie past to, because poses[0] is
// the reference for every group.
void bake(LightwaveItem& item, float from, float to, float step, const std::function<Pose(float)>& pose, int spanType)
{
    std::vector<Pose> poses;
    std::vector<float> beats;
    // The slack of a hundredth of a step keeps the last key when repeated addition overshoots by
    // rounding, and fmin pulls it back onto to. From 0 to 16 by 4 gives five keys.
    for (float b = from; b <= to + step * 0.01f; b += step) {
        beats.push_back(std::fmin(b, to));
        poses.push_back(pose(beats.back()));
    }
    item.channelCount = LightwaveItem::kChannelCount;
    for (int group = 0; group < 3; ++group) {
        // Poses are compared with the first one, not with their neighbour, so a slow drift still
        // counts. One moving channel gets its whole group keyed.
        bool changes = false;
        for (const Pose& p : poses)
            for (int c = group * 3; c < group * 3 + 3; ++c)
                changes = changes || std::fabs(component(p, c) - component(poses[0], c)) > 1e-6f;
        item.animated[group] = changes;
        for (int c = group * 3; c < group * 3 + 3; ++c) {
            if (!changes) {
                item.channels[c] = constant(component(poses[0], c));
                continue;
            }
            RefPtr<Envelope> env = new Envelope();
            for (size_t i = 0; i < poses.size(); ++i) {
                EnvelopeKey key;
                key.m_time = beats[i];
                key.m_value = component(poses[i], c);
                key.m_spantype = spanType;
                env->addKey(key);
            }
            env->setPreBehavior(Envelope::BEH_CONSTANT);
            env->setPostBehavior(Envelope::BEH_CONSTANT);
            item.channels[c] = env;
        }
    }
}

Vec3 frameFrom(const Vec3& direction, const std::vector<Vec3>& points, const Vec3& subject, float nearest, float fovY,
               float aspect, float margin)
{
    const Vec3 forward = normalize(direction);
    // Looking straight up or down, the picture's x runs along world x.
    const Vec3 side = cross(forward, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 right = dot(side, side) > 1e-12f ? normalize(side) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = cross(right, forward);
    // In the view's axes a point at (a, b, c) is in frame from an eye at (x, y, e) while
    // |a - x| <= k (c - e) across and likewise upwards: a band of x (and of y) for each eye
    // depth e, which every point narrows. Two points' bands meet while e is small enough.
    const float across = std::tan(fovY * 0.5f) * aspect * margin, upwards = std::tan(fovY * 0.5f) * margin;
    float depth = dot(subject, forward) - nearest;
    for (const Vec3& p : points)
        for (const Vec3& q : points) {
            const float sum = dot(p, forward) + dot(q, forward);
            // This is the depth at which q's lower bound meets p's upper bound. Both orders of a
            // pair are visited, so the tighter one wins. Two points at depth 10, 4 apart, with
            // across 0.5 give (-4 + 10) / 1 = 6: from 4 units away the half width is 2. With p
            // equal to q it keeps the eye from passing the point.
            depth = std::fmin(depth, (dot(q, right) - dot(p, right) + across * sum) / (2.0f * across));
            depth = std::fmin(depth, (dot(q, up) - dot(p, up) + upwards * sum) / (2.0f * upwards));
        }
    // Intersects the points' bands at the final depth, then shifts the subject's coordinate just
    // far enough to fall inside.
    auto place = [&](const Vec3& axis, float k) {
        float low = -1e30f, high = 1e30f;
        for (const Vec3& p : points) {
            const float room = k * (dot(p, forward) - depth);
            low = std::fmax(low, dot(p, axis) - room);
            high = std::fmin(high, dot(p, axis) + room);
        }
        return std::fmin(std::fmax(dot(subject, axis), low), high);
    };
    return right * place(right, across) + up * place(up, upwards) + forward * depth;
}

// Heading is 0 along +Z and a quarter turn along +X; looking up gives a negative pitch. A
// direction too short to normalise yields zero angles.
Vec3 aimRotation(const Vec3& dir)
{
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (len < 1e-6f)
        return Vec3();
    Vec3 d(dir.x / len, dir.y / len, dir.z / len);
    return Vec3(std::atan2(d.x, d.z), -std::asin(d.y), 0.0f);
}

void cameraPath(LightwaveItem& item, const std::vector<CameraKey>& keys, int spanType)
{
    item.channelCount = LightwaveItem::kChannelCount;
    std::vector<Pose> poses;
    // atan2 stays within half a turn of zero, so the first heading is kept as it is. Later ones
    // follow their predecessor: 3.0 then -3.0 differ by -6, so the second becomes about 3.28.
    float previousHeading = 0.0f;
    for (const CameraKey& k : keys) {
        Vec3 r = aimRotation(Vec3(k.target.x - k.eye.x, k.target.y - k.eye.y, k.target.z - k.eye.z));
        // Keep the heading continuous so the curve never swings the long way round.
        while (r.x - previousHeading > kPi)
            r.x -= 2 * kPi;
        while (r.x - previousHeading < -kPi)
            r.x += 2 * kPi;
        previousHeading = r.x;
        r.z = k.bank;
        poses.push_back({k.eye, r, Vec3(1, 1, 1)});
    }
    for (int c = 0; c < LightwaveItem::kChannelCount; ++c) {
        // Scale is 1 in each pose, and a single key has nothing to move to. At least one key is
        // required, as poses[0] is read here.
        if (c >= 6 || keys.size() == 1) {
            item.channels[c] = constant(component(poses[0], c));
            continue;
        }
        RefPtr<Envelope> env = new Envelope();
        for (size_t i = 0; i < keys.size(); ++i) {
            EnvelopeKey key;
            key.m_time = keys[i].beat;
            key.m_value = component(poses[i], c);
            key.m_spantype = spanType;
            env->addKey(key);
        }
        item.channels[c] = env;
    }
    // Unlike in bake, the flags follow the number of keys, so a path whose keys are all equal
    // still counts as animated.
    item.animated[0] = item.animated[1] = keys.size() > 1;
    item.animated[2] = false;
}

Mat4 objectLocal(const Pose& pose)
{
    return Mat4::translationRotationScale(pose.position, Vec3(-pose.rotation.x, -pose.rotation.y, -pose.rotation.z),
                                          pose.scale);
}

} // namespace scene
