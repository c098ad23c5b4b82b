/*
 * Works out a four-legged walk as a function of the beat alone, with no state carried between
 * calls, so beats can be sampled in any order. The body's motion gives each foot its footholds,
 * footTarget moves the foot between them, and leg solves four pieces of length 2 from hip to foot.
 * bakeRig samples these poses into a parented chain of items, while checkFeet tests the resulting
 * foot heights.
 */
#include "Walker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scene {

namespace {

Vec3 add(Vec3 a, Vec3 b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 sub(Vec3 a, Vec3 b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 mul(Vec3 a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
float dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float len(Vec3 a) { return std::sqrt(dot3(a, a)); }
// A vector too short to normalise becomes +X, so callers still get a unit direction.
Vec3 norm(Vec3 a)
{
    float l = len(a);
    return l > 1e-9f ? mul(a, 1.0f / l) : Vec3(1, 0, 0);
}

// The inverse of a rotation-only transform, applied to a direction.
Vec3 intoFrame(const Mat4& m, Vec3 d)
{
    // Dotting d with the matrix's columns multiplies by the transpose, which equals the inverse
    // only while the matrix has no scale.
    return Vec3(m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
                m[2] * d.x + m[6] * d.y + m[10] * d.z);
}

float smooth(float t)
{
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

} // namespace

Vec3 aimX(const Vec3& localDir)
{
    // An object turned by heading h and bank b (pitch 0) carries +X to
    // (cos b cos h, sin b, -cos b sin h).
    Vec3 d = norm(localDir);
    // Rounding can push d.y just past 1, where asin would return NaN.
    float bank = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d.y)));
    float heading = std::atan2(-d.z, d.x);
    return Vec3(heading, 0, bank);
}

Walker::Walker(const BodyMotion& motion, float hipSpread, float footReach) : m_motion(motion)
{
    const float sx[4] = {1, 1, -1, -1}, sz[4] = {1, -1, 1, -1};
    for (int k = 0; k < 4; ++k) {
        m_hips[k] = Vec3(sx[k] * hipSpread, -0.2f, sz[k] * hipSpread * 0.7f);
        Vec3 out = norm(Vec3(sx[k], 0, sz[k] * 0.8f));
        m_feet[k] = add(m_hips[k], mul(out, footReach));
    }
}

Pose Walker::body(float beat) const
{
    Vec3 p = m_motion.position(beat);
    // The body dips a little as each foot lands.
    if (beat >= m_motion.walkFrom && beat < m_motion.walkTo) {
        // The phase restarts every quarter cycle, when the next leg lands: the dip is 0.12 at that
        // moment and fades almost to nothing before the following one.
        float phase = std::fmod((beat - m_motion.walkFrom) / (m_motion.cycle / 4), 1.0f);
        p.y -= 0.12f * std::exp(-phase * 6.0f);
    }
    return {p, Vec3(m_motion.heading(beat), 0, 0), Vec3(1, 1, 1)};
}

Vec3 Walker::neutralFoot(int k, float beat) const
{
    Vec3 f = bodyWorld(beat).transformPoint(m_feet[k]);
    return Vec3(f.x, 0.0f, f.z);
}

Vec3 Walker::footTarget(int k, float beat) const
{
    const BodyMotion& m = m_motion;
    float b = std::fmin(std::fmax(beat, m.walkFrom), m.walkTo);
    // A walker that stands still leaves here, before the division by cycle.
    if (m.walkTo <= m.walkFrom)
        return neutralFoot(k, beat);
    // Legs step one after another; a quarter of the cycle in the air.
    float t = (b - m.walkFrom) / m.cycle - k * 0.25f;
    float cycleStart = std::floor(t);
    float phase = t - cycleStart;
    auto landing = [&](float c) { return m.walkFrom + (c + k * 0.25f) * m.cycle; };
    auto planted = [&](float c) {
        // A foot stays down for 0.75 of a cycle, so its foothold is the neutral spot at the middle
        // of that time, 0.375 after landing. Clamping to the walk keeps the first and last
        // footholds under the standing body.
        float mid = std::fmin(std::fmax(landing(c) + 0.375f * m.cycle, m.walkFrom), m.walkTo);
        return neutralFoot(k, mid);
    };
    // Gives the foothold that each leg has at walkFrom, cycle 0 for leg 0 and -1 for the others,
    // so nothing jumps when the walk starts.
    if (beat < m.walkFrom)
        return planted(std::floor(-k * 0.25f));
    if (phase < 0.75f)
        return planted(cycleStart);
    // With a cycle of 4 from beat 0, leg 1 at beat 4.5 has t = 1.125 - 0.25 = 0.875, so s is 0.5
    // and the foot is at full lift. After walkTo the phase is frozen, so a walk must last whole
    // quarter cycles to end with every foot down.
    float s = (phase - 0.75f) / 0.25f;
    Vec3 from = planted(cycleStart), to = planted(cycleStart + 1);
    Vec3 p = add(from, mul(sub(to, from), smooth(s)));
    p.y += m.lift * std::sin(s * kPi);
    return p;
}

LegFrame Walker::leg(int k, float beat) const
{
    LegFrame frame;
    Mat4 parent = bodyWorld(beat);
    Vec3 hipWorld = parent.transformPoint(m_hips[k]);
    Vec3 foot = footTarget(k, beat);
    // The last piece hangs straight down, which puts the ankle its length of 2 above the foot.
    Vec3 ankle = add(foot, Vec3(0, 2, 0));
    Vec3 flat = norm(Vec3(ankle.x - hipWorld.x, 0, ankle.z - hipWorld.z));
    const float elevation = 35.0f * kPi / 180.0f;
    Vec3 knee1 = add(hipWorld, mul(add(mul(flat, std::cos(elevation)), Vec3(0, std::sin(elevation), 0)), 2.0f));
    Vec3 span = sub(ankle, knee1);
    // Two pieces of 2 reach 4 at most; stopping at 3.98 keeps a slight bend. Beyond that the ankle
    // falls short of its target.
    float d = std::fmin(len(span), 3.98f);
    Vec3 along = norm(span);
    // Bend upward: the perpendicular to the span in the leg's vertical plane with a positive y.
    Vec3 side = norm(Vec3(flat.z, 0, -flat.x));
    Vec3 perp = norm(Vec3(along.y * side.z - along.z * side.y, along.z * side.x - along.x * side.z,
                          along.x * side.y - along.y * side.x));
    if (perp.y < 0)
        perp = mul(perp, -1);
    // The middle joint sits over the midpoint of the span, by Pythagoras: d = 3.2 gives sqrt(4 -
    // 2.56) = 1.2.
    Vec3 knee2 = add(add(knee1, mul(along, d * 0.5f)), mul(perp, std::sqrt(std::fmax(0.0f, 4.0f - d * d * 0.25f))));
    Vec3 ends[5] = {hipWorld, knee1, knee2, add(knee1, mul(along, d)), foot};
    // Measured from the ankle actually reached, so the foot piece stays vertical and 2 long even
    // when the target is too far.
    ends[4] = add(ends[3], Vec3(0, -2, 0));
    for (int piece = 0; piece < 4; ++piece) {
        Vec3 worldDir = sub(ends[piece + 1], ends[piece]);
        // Rotations add up along the chain, so each direction is expressed in the frame of the
        // piece before it, and parent must advance after each piece.
        Vec3 local = intoFrame(parent, worldDir);
        Pose pose;
        pose.position = piece == 0 ? m_hips[k] : Vec3(2, 0, 0);
        pose.rotation = aimX(local);
        frame.pieces[piece] = pose;
        parent = parent * objectLocal(pose);
    }
    // Taken from the chained transforms rather than from ends[4], so it shows where the baked
    // angles really put the foot.
    frame.footTip = parent.transformPoint(Vec3(2, 0, 0));
    return frame;
}

Mat4 Walker::pieceWorld(int k, int piece, float beat) const
{
    LegFrame frame = leg(k, beat);
    Mat4 m = bodyWorld(beat);
    for (int i = 0; i <= piece; ++i)
        m = m * objectLocal(frame.pieces[i]);
    return m;
}

// items must be empty on entry, because the first piece of each leg names item 0 as its parent and
// that has to be the body. Later pieces hang from the item just before them: leg 1's piece 2
// becomes item 7 with parent 6.
void bakeRig(std::vector<LightwaveItem>& items, const Walker& walker, const std::string& objectFile, float from,
             float to, float step)
{
    LightwaveItem body = objectLayer(objectFile, 1);
    bake(body, from, to, step, [&](float b) { return walker.body(b); });
    items.push_back(body);
    for (int k = 0; k < 4; ++k)
        for (int piece = 0; piece < 4; ++piece) {
            // Layers: 2 for leg segments, 5 for the foot.
            LightwaveItem item = objectLayer(objectFile, piece == 3 ? 5 : 2, piece == 0 ? 0 : int(items.size()) - 1);
            bake(item, from, to, step, [&, k, piece](float b) { return walker.leg(k, b).pieces[piece]; });
            items.push_back(item);
        }
}

void checkFeet(const Walker& walker, float from, float to, const char* scene)
{
    for (float b = from; b <= to; b += 0.5f)
        for (int k = 0; k < 4; ++k) {
            Vec3 tip = walker.leg(k, b).footTip;
            // The upper limit leaves room for the lift of a step. One foot outside the range ends
            // the program with status 1.
            if (tip.y < -0.05f || tip.y > 1.5f) {
                std::fprintf(stderr, "scenegen: %s leg %d foot at height %.3f at beat %.1f\n", scene, k, tip.y, b);
                std::exit(1);
            }
        }
}

} // namespace scene
