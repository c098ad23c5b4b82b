#include "SceneKit.h"
#include "Walker.h"
#include "Scenes.h"
#include "parts/GreetingFlights.h"
#include "showformats/LightwaveSceneLoader.h"
#include "showformats/LightwaveSceneWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

// Each scene goes through our writer and the engine's own loader, as the show reads it.
std::vector<LightwaveItem> roundTrip(const scene::SceneFile& file)
{
    // Baking the machines takes a while: each file is made once per run.
    static std::map<std::string, std::vector<LightwaveItem>> cache;
    if (auto it = cache.find(file.name); it != cache.end())
        return it->second;
    std::ostringstream out;
    EXPECT_TRUE(LightwaveSceneWriter::write(out, file.build(), scene::kTempo)) << file.name;
    LightwaveSceneLoader loader;
    std::istringstream in(out.str());
    EXPECT_TRUE(loader.read(in, file.name)) << file.name;
    return cache[file.name] = loader.m_items;
}

scene::Pose poseAt(const LightwaveItem& item, float beat)
{
    float v[9];
    for (int c = 0; c < 9; ++c)
        v[c] = item.channels[c]->evaluate(beat);
    return {Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]), Vec3(v[6], v[7], v[8])};
}

int count(const std::vector<LightwaveItem>& items, LightwaveItem::Kind kind)
{
    int n = 0;
    for (const LightwaveItem& item : items)
        n += item.kind == kind;
    return n;
}

// World transform of an object piece: parents first, positions parent-relative.
Mat4 pieceWorld(const std::vector<LightwaveItem>& items, int index, float beat)
{
    const LightwaveItem& item = items[index];
    Mat4 local = scene::objectLocal(poseAt(item, beat));
    return item.parent < 0 ? local : pieceWorld(items, item.parent, beat) * local;
}

struct Rig
{
    int body = -1;
    std::vector<std::vector<int>> legs;
};

// The body is the only parentless piece among the first `pieces`; each of its four children
// starts a chain in which every piece has exactly one child until the foot.
Rig findRig(const std::vector<LightwaveItem>& items, int pieces)
{
    Rig rig;
    std::map<int, std::vector<int>> children;
    for (int i = 0; i < pieces; ++i) {
        if (items[i].parent < 0 && rig.body < 0)
            rig.body = i;
        else if (items[i].parent >= 0)
            children[items[i].parent].push_back(i);
    }
    for (int root : children[rig.body]) {
        std::vector<int> chain = {root};
        while (chain.size() < 4 && !children[chain.back()].empty())
            chain.push_back(children[chain.back()].front());
        rig.legs.push_back(chain);
    }
    return rig;
}

void expectFeetOnTheWater(const std::vector<LightwaveItem>& items, const Rig& rig, float from, float to)
{
    // Every channel of every piece is keyed, so the loader sees what the rig needs.
    for (int i = 0; i <= 16; ++i)
        for (int c = 0; c < 9; ++c)
            ASSERT_TRUE(items[i].channels[c]) << "piece " << i << " channel " << c;
    int planted = 0, samples = 0;
    for (float b = from; b < to; b += 0.25f)
        for (const auto& leg : rig.legs) {
            Vec3 tip = pieceWorld(items, leg.back(), b).transformPoint(Vec3(2, 0, 0));
            EXPECT_GT(tip.y, -0.1f) << "beat " << b;
            EXPECT_LT(tip.y, 1.6f) << "beat " << b;
            planted += tip.y < 0.1f;
            ++samples;
        }
    // Most of the time a foot stands on the water; some are in the air while stepping.
    EXPECT_GT(planted, samples / 2) << planted << " of " << samples;
    EXPECT_LT(planted, samples) << "no foot ever lifts";
}

// Where a scene camera (field of view 45 degrees, 16:9) sees world points at a beat: x and y
// from -1 to 1 across the frame, for points in front of it.
struct View
{
    Vec3 eye, forward, right, up;

    View(const LightwaveItem& camera, float beat)
    {
        scene::Pose pose = poseAt(camera, beat);
        eye = pose.position;
        const float heading = pose.rotation.x, pitch = pose.rotation.y;
        forward = Vec3(std::sin(heading) * std::cos(pitch), -std::sin(pitch), std::cos(heading) * std::cos(pitch));
        right = normalize(cross(forward, Vec3(0, 1, 0)));
        up = cross(right, forward);
    }
    // Within `margin` of the frame's half width and height.
    bool inFrame(const Vec3& p, float margin = 1.0f) const
    {
        const Vec3 d = p - eye;
        const float depth = dot(d, forward), half = margin * std::tan(45.0f * 3.14159265f / 360.0f);
        return depth > 1.0f && std::fabs(dot(d, right) / depth) <= half * 16.0f / 9.0f &&
               std::fabs(dot(d, up) / depth) <= half;
    }
};

// The machine's body and the joints of its legs, feet included.
std::vector<Vec3> machinePoints(const std::vector<LightwaveItem>& items, const Rig& rig, float beat)
{
    std::vector<Vec3> points = {pieceWorld(items, rig.body, beat).getTranslation()};
    for (const auto& leg : rig.legs) {
        for (int piece : leg)
            points.push_back(pieceWorld(items, piece, beat).getTranslation());
        points.push_back(pieceWorld(items, leg.back(), beat).transformPoint(Vec3(2, 0, 0)));
    }
    return points;
}

// Joints in frame with room for the limbs' thickness round them.
int countInFrame(const View& view, const std::vector<Vec3>& points)
{
    int n = 0;
    for (const Vec3& p : points)
        n += view.inFrame(p, 0.9f);
    return n;
}

} // namespace

TEST(SceneSet, FramingHoldsThePointsAndCentresTheSubjectWhereThereIsRoom)
{
    const float fov = 45.0f * scene::kPi / 180.0f, aspect = 16.0f / 9.0f, margin = 0.8f;
    const float halfAcross = std::tan(fov * 0.5f) * aspect * margin, halfUp = std::tan(fov * 0.5f) * margin;
    struct Case
    {
        const char* what;
        Vec3 direction;
        std::vector<Vec3> points;
        Vec3 subject;
        float nearest;
    };
    const Case cases[] = {
        {"one point, kept at the nearest distance", {0, 0, -1}, {{2, 1, -5}}, {2, 1, -5}, 10.0f},
        {"a wide row seen square on", {0, 0, -1}, {{-20, 0, 0}, {20, 0, 0}}, {0, 0, 0}, 1.0f},
        {"a near subject and a far thing to the side", {0, -0.1f, -1}, {{0, 0, 0}, {-30, 2, -40}}, {0, 0, 0}, 8.0f},
        {"a tall column seen from above", {0.3f, -0.8f, 0.2f}, {{0, -50, 0}, {0, 50, 0}}, {0, 0, 0}, 2.0f},
    };
    for (const Case& c : cases) {
        const Vec3 eye = scene::frameFrom(c.direction, c.points, c.subject, c.nearest, fov, aspect, margin);
        const Vec3 forward = normalize(c.direction);
        const Vec3 right = normalize(cross(forward, Vec3(0, 1, 0))), up = cross(right, forward);
        bool touches = false;
        for (const Vec3& p : c.points) {
            const Vec3 d = p - eye;
            const float depth = dot(d, forward);
            ASSERT_GT(depth, 0.0f) << c.what;
            EXPECT_LE(std::fabs(dot(d, right)), halfAcross * depth * 1.0001f) << c.what;
            EXPECT_LE(std::fabs(dot(d, up)), halfUp * depth * 1.0001f) << c.what;
            touches = touches || std::fabs(dot(d, right)) > halfAcross * depth * 0.999f ||
                      std::fabs(dot(d, up)) > halfUp * depth * 0.999f;
        }
        const Vec3 toSubject = c.subject - eye;
        EXPECT_GE(dot(toSubject, forward), c.nearest - 1e-3f) << c.what << ": closer than the nearest";
        // Either as close as allowed, or as close as the points allow (one of them on the margin).
        EXPECT_TRUE(touches || std::fabs(dot(toSubject, forward) - c.nearest) < 1e-3f) << c.what;
    }
    // With room to spare the subject sits in the middle of the picture.
    const Vec3 eye = scene::frameFrom({0, 0, -1}, {{2, 1, -5}}, {2, 1, -5}, 10.0f, fov, aspect, margin);
    EXPECT_NEAR(eye.x, 2.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 1.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 5.0f, 1e-4f);
}

TEST(SceneSet, EveryFileLoadsWithTheItemShapeItsPartNeeds)
{
    for (const scene::SceneFile& file : scene::sceneFiles()) {
        LogCapture log;
        std::vector<LightwaveItem> items = roundTrip(file);
        ASSERT_FALSE(items.empty()) << file.name << log.text();
        EXPECT_EQ(count(items, LightwaveItem::KIND_LIGHT), 0) << file.name;
        for (const LightwaveItem& item : items)
            for (int c = 0; c < 9; ++c)
                ASSERT_TRUE(item.channels[c]) << file.name << " " << item.name << " channel " << c;
    }
    const auto& files = scene::sceneFiles();
    auto space = roundTrip(files[0]);
    EXPECT_GE(space.size(), 3u);
    // The planet and its air (7% over its radius) stay inside the particle pictures drawn on a
    // cylinder of radius 10.25 (bent by up to 10 degrees at their top and bottom rows).
    EXPECT_LT(poseAt(space[0], 0).scale.x * 1.07f, 10.25f * std::cos(0.17453292f));

    auto island = roundTrip(files[1]);
    ASSERT_GE(island.size(), 34u);
    for (size_t i = island.size() - 6; i < island.size(); ++i) {
        EXPECT_EQ(island[i].kind, LightwaveItem::KIND_CAMERA);
        EXPECT_EQ(island[i].target, -1);
    }
    for (int i = 8; i <= 27; ++i) { // each pipe spans at least a third of a beat
        const Envelope& x = *island[i].channels[0];
        EXPECT_GE(x.getEndTime() - x.getStartTime(), 1.0f / 3.0f);
    }

    auto joints = roundTrip(files[4]);
    EXPECT_GE(joints.size(), 128u);
    for (int i = 0; i < 128; ++i)
        EXPECT_TRUE(joints[i].layer >= 1 && joints[i].layer <= 4) << i;

    auto vondrel = roundTrip(files[5]);
    ASSERT_GE(vondrel.size(), 21u);
    for (size_t i = vondrel.size() - 4; i < vondrel.size(); ++i)
        EXPECT_EQ(vondrel[i].target, -1);
}

TEST(SceneSet, TheAwakeningMachineWalksWithItsFeetOnTheWater)
{
    auto items = roundTrip(scene::sceneFiles()[2]);
    ASSERT_GE(items.size(), 21u);
    Rig rig = findRig(items, 17);
    ASSERT_EQ(rig.body, 0);
    ASSERT_EQ(rig.legs.size(), 4u);
    for (const auto& leg : rig.legs)
        EXPECT_EQ(leg.size(), 4u);
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(items[i].layer >= 1 && items[i].layer <= 5) << i;
    // The four cameras come last; only the third looks at a target.
    for (int c = 0; c < 4; ++c) {
        const LightwaveItem& cam = items[items.size() - 4 + c];
        EXPECT_EQ(cam.kind, LightwaveItem::KIND_CAMERA);
        EXPECT_EQ(cam.target >= 0, c == 2);
    }
    expectFeetOnTheWater(items, rig, 400, 528);
}

TEST(SceneSet, TheGreetingShotsShowTheirGreetingAndTheMachineWholeOrNotAtAll)
{
    auto items = roundTrip(scene::sceneFiles()[2]);
    ASSERT_GE(items.size(), 21u);
    Rig rig = findRig(items, 17);
    ASSERT_EQ(rig.legs.size(), 4u);
    int withMachine = 0;
    for (int k = 0; k < kGreetingCount; ++k) {
        // Cameras 0 and 1 take the greetings in turn, a bar each, while the greeting forms and is read.
        const LightwaveItem& camera = items[items.size() - 4 + size_t(k % 2)];
        const GreetingFlight& flight = kGreetingFlights[k];
        const Vec3 across = greetingReadingSide(k).x != 0.0f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        bool machineSeen = true;
        for (float beat : {400.0f + 4.0f * float(k) + 1.5f, 400.0f + 4.0f * float(k) + 3.9f}) {
            View view(camera, beat);
            for (float x : {-4.0f, 4.0f})
                for (float y : {-2.0f, 2.0f})
                    EXPECT_TRUE(view.inFrame(flight.p2 + across * x + Vec3(0, y, 0)))
                        << "greeting " << k << " cut at beat " << beat;
            const std::vector<Vec3> machine = machinePoints(items, rig, beat);
            const int seen = countInFrame(view, machine);
            EXPECT_TRUE(seen == 0 || seen == int(machine.size()))
                << "greeting " << k << " at beat " << beat << " cuts the machine: " << seen << " of " << machine.size()
                << " points in frame";
            machineSeen = machineSeen && seen > 0;
        }
        withMachine += machineSeen;
    }
    // The machine wakes behind the greetings: all but the sideways one show it.
    EXPECT_GE(withMachine, kGreetingCount - 1);
}

TEST(SceneSet, TheChargingMachineHasOneLaserPieceAndEnoughPipes)
{
    auto items = roundTrip(scene::sceneFiles()[3]);
    ASSERT_GE(items.size(), 69u);
    Rig rig = findRig(items, 34);
    ASSERT_EQ(rig.legs.size(), 4u);
    int laser = 0, laserPiece = -1, pipes = 0, blobs = 0;
    for (int i = 0; i < 34; ++i)
        if (!items[i].animated[0] && !items[i].animated[1] && items[i].animated[2]) {
            ++laser;
            laserPiece = i;
        }
    // The laser fires from its piece towards its parent's local (0, -2, 0): that must face the rock
    // island that cracks open after the blast, at (-36, 4, -18).
    ASSERT_GE(laserPiece, 0);
    for (float b : {560.0f, 570.0f}) {
        Vec3 from = pieceWorld(items, laserPiece, b).getTranslation();
        Vec3 to = pieceWorld(items, items[laserPiece].parent, b).transformPoint(Vec3(0, -2, 0));
        Vec3 beam(to.x - from.x, to.y - from.y, to.z - from.z), island(-36 - from.x, 4 - from.y, -18 - from.z);
        float cosine = (beam.x * island.x + beam.y * island.y + beam.z * island.z) /
                       std::sqrt((beam.x * beam.x + beam.y * beam.y + beam.z * beam.z) *
                                 (island.x * island.x + island.y * island.y + island.z * island.z));
        EXPECT_GT(cosine, 0.95f) << "beat " << b;
    }
    for (const LightwaveItem& item : items) {
        pipes += item.name == "Pipe";
        blobs += item.name == "Blobs";
        if (item.name == "Pipe") {
            EXPECT_GE(item.channels[0]->getEndTime() - item.channels[0]->getStartTime(), 0.25f);
        }
    }
    EXPECT_EQ(laser, 1);
    EXPECT_GE(pipes, 30);
    EXPECT_EQ(blobs, 1);
    for (size_t i = items.size() - 4; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, LightwaveItem::KIND_CAMERA);
        EXPECT_EQ(items[i].target, -1);
    }
    expectFeetOnTheWater(items, rig, 528, 656);
}

TEST(SceneSet, TheChargeShotsKeepTheMachineWholeAndTheBeamCrossingThePicture)
{
    auto items = roundTrip(scene::sceneFiles()[3]);
    ASSERT_GE(items.size(), 69u);
    Rig rig = findRig(items, 34);
    ASSERT_EQ(rig.legs.size(), 4u);
    int laserPiece = -1;
    for (int i = 0; i < 34; ++i)
        if (!items[i].animated[0] && !items[i].animated[1] && items[i].animated[2])
            laserPiece = i;
    ASSERT_GE(laserPiece, 0);
    // ChargeAndBlast.params cuts from camera 0 to 1 at 544 and to 2 at 560; the laser charges
    // from 544 and fires into the rock island at (-36, 4, -18) until 576.
    const LightwaveItem* cameras = &items[items.size() - 4];
    for (float beat = 529.0f; beat < 544.0f; beat += 1.0f) {
        const std::vector<Vec3> machine = machinePoints(items, rig, beat);
        EXPECT_EQ(countInFrame(View(cameras[0], beat), machine), int(machine.size())) << "machine cut at " << beat;
    }
    for (float beat = 544.0f; beat < 576.0f; beat += 0.5f) {
        const View view(cameras[beat < 560.0f ? 1 : 2], beat);
        const Vec3 muzzle = pieceWorld(items, laserPiece, beat).getTranslation();
        const Vec3 rock(-36, 4, -18);
        // Both ends of the beam in the picture, and the beam seen from its side: it crosses at
        // least a quarter of the picture's width.
        EXPECT_TRUE(view.inFrame(muzzle)) << "gun out of frame at " << beat;
        // The field shot holds the whole machine too; the close one is on the gun alone.
        if (beat < 560.0f) {
            const std::vector<Vec3> machine = machinePoints(items, rig, beat);
            EXPECT_EQ(countInFrame(view, machine), int(machine.size())) << "machine cut at " << beat;
        }
        EXPECT_TRUE(view.inFrame(muzzle + (rock - muzzle) * 0.8f)) << "beam's end out of frame at " << beat;
        auto across = [&](const Vec3& p) {
            const Vec3 d = p - view.eye;
            return dot(d, view.right) / dot(d, view.forward);
        };
        EXPECT_GT(std::fabs(across(muzzle) - across(muzzle + (rock - muzzle) * 0.8f)),
                  0.5f * std::tan(45.0f * 3.14159265f / 360.0f) * 16.0f / 9.0f)
            << "beam seen end on at " << beat;
    }
}

TEST(SceneSet, AimTurnsAPiecesAxisOntoTheDirection)
{
    for (Vec3 d : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(-1, 0.3f, 0.2f), Vec3(0.2f, -0.7f, -0.6f),
                   Vec3(0, 0, 1), Vec3(-0.5f, 0, -0.5f)}) {
        Vec3 r = scene::aimX(d);
        Vec3 x = scene::objectLocal({Vec3(), r, Vec3(1, 1, 1)}).transformVector(Vec3(1, 0, 0));
        float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_NEAR(x.x, d.x / len, 1e-5f);
        EXPECT_NEAR(x.y, d.y / len, 1e-5f);
        EXPECT_NEAR(x.z, d.z / len, 1e-5f);
    }
}
