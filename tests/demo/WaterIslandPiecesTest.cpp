// The water island's helpers on the processor: the cuboid's controllers, the sky follower,
// the path functors, the flower-bed file, the snapshot tiles and the part's small rules.
#include "parts/CuboidBump.h"
#include "parts/CuboidController.h"
#include "parts/CuboidExtrudeController.h"
#include "parts/CuboidSideController.h"
#include "showformats/FlowerBedFile.h"
#include "parts/FlowerBedFunctor.h"
#include "parts/FreezeFrame.h"
#include "parts/IslandEnvelopePipe.h"
#include "parts/SkyFollowCamera.h"
#include "parts/WaterIsland.h"
#include "parts/WaterRibbonFunctor.h"

#include "math/Perlin.h"
#include "scenegraph/Group.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// One key with its time left at the default gives a value that holds at any beat, so a test can
// pin one input of a controller while another one varies.
RefPtr<Envelope> constant(float value)
{
    RefPtr<Envelope> envelope = new Envelope();
    EnvelopeKey key;
    key.m_value = value;
    envelope->addKey(key);
    return envelope;
}

// Linear from (t0, v0) to (t1, v1), constant outside.
RefPtr<Envelope> ramp(float t0, float v0, float t1, float v1)
{
    RefPtr<Envelope> envelope = new Envelope();
    for (auto [t, v] : {std::pair{t0, v0}, std::pair{t1, v1}}) {
        EnvelopeKey key;
        key.m_time = t;
        key.m_value = v;
        // Both keys get the linear type, so the span between them is straight whichever end's key
        // the envelope takes the type from.
        key.m_spantype = EnvelopeKey::ST_LINEAR;
        envelope->addKey(key);
    }
    return envelope;
}

// The path functors bend their shapes with the shared Perlin noise, which has to be initialised
// before one is evaluated. Tests that evaluate such a functor use TEST_F with this class.
class NoiseTest : public ::testing::Test
{
protected:
    void SetUp() override { Perlin::instance().init(); }
};

} // namespace

// The value runs through a cycle of 5. Between k and k + 1, for k from 0 to 3, piece k goes out
// and back with its peak at k + 0.5. Between 4 and 5 the pieces do the same together.
TEST(CuboidPieces, BumpTakesThePiecesOutOneAfterAnotherThenAllTogether)
{
    struct Case
    {
        float value;
        float piece;
        float out;
    };
    // Halfway up a slope gives half the way out: 4.25 is a quarter into the common stretch, so
    // piece 1 stands at 0.5. Whole numbers are rest points, and a negative value leaves the piece
    // at rest too.
    const Case cases[] = {
        {0.f, 0.f, 0.f},   {0.25f, 0.f, 0.5f}, {0.5f, 0.f, 1.f},  {0.75f, 0.f, 0.5f}, {1.f, 0.f, 0.f},
        {0.5f, 1.f, 0.f},  {1.5f, 1.f, 1.f},   {3.5f, 3.f, 1.f},  {3.5f, 2.f, 0.f},   {-1.f, 0.f, 0.f},
        {4.5f, 0.f, 1.f},  {4.5f, 3.f, 1.f},   {5.f, 2.f, 0.f},   {4.25f, 1.f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " piece " << c.piece);
        EXPECT_NEAR(cuboidBump(c.value, c.piece), c.out, 1e-6f);
    }
}

TEST(CuboidPieces, SidesMoveOutAlongTheirDiagonalsAndSpinOnlyWhileOut)
{
    // Indexed by side: bit 0 of the index picks the sign of x and bit 1 the sign of y, so side 2
    // goes towards (-1, 1).
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        RefPtr<Group> node = new Group();
        // Halfway out: the piece's own bump value is k + 0.25.
        CuboidSideController out(constant(float(side) + 0.25f), side, constant(2.f));
        // The envelopes are constant, so beat 300 has no influence. Side 2 gets the value 2.25, a
        // bump of 0.5, and lands on (-0.5, 0.5).
        out.update(*node, 300.f);
        EXPECT_NEAR(node->getTransform().position.x, 0.5f * corners[side][0], 1e-6f);
        EXPECT_NEAR(node->getTransform().position.y, 0.5f * corners[side][1], 1e-6f);
        EXPECT_EQ(node->getTransform().position.z, 0.f);
        // The spin is not scaled by the bump: at half the way out the rotation already has the
        // envelope's full value of 2.
        EXPECT_EQ(node->getTransform().rotation, Vec3(0.f, 0.f, 2.f));

        // The same node is used again and still carries the offset and spin from above, so the
        // resting controller has to write zeros over them. Returning early at rest would fail
        // here.
        CuboidSideController rest(constant(float(side)), side, constant(2.f));
        rest.update(*node, 300.f);
        EXPECT_EQ(node->getTransform().position, Vec3());
        EXPECT_EQ(node->getTransform().rotation, Vec3()) << "no spin while at rest";
    }
}

TEST(CuboidPieces, BlocksGrowFromNothing)
{
    RefPtr<Group> node = new Group();
    // The ramp climbs by 1 every 4 beats, so the value is (beat - 240) / 4. Beat 249 gives 2.25,
    // which puts block 2 at half size; it is full at beat 250 (2.5) and gone again at 252 (3).
    CuboidExtrudeController block(ramp(240.f, 0.f, 256.f, 4.f), 2);
    const float beats[] = {240.f, 249.f, 250.f, 251.f, 252.f};
    const float scales[] = {0.f, 0.5f, 1.f, 0.5f, 0.f};
    for (int i = 0; i < 5; ++i) {
        block.update(*node, beats[i]);
        EXPECT_NEAR(node->getTransform().scale.x, scales[i], 1e-5f) << beats[i];
        EXPECT_EQ(node->getTransform().scale.x, node->getTransform().scale.z);
    }
}

TEST(CuboidPieces, CuboidRidesTheWavesOnItsPathAheadByItsTimeOffset)
{
    ChannelArray channels;
    // The path's x equals the beat between 0 and 100, so the checked x tells directly at which
    // beat the path was sampled.
    channels[CH_POSITION_X] = ramp(0.f, 0.f, 100.f, 100.f);
    // A height far above the sea: if the path's y leaked into the result, the height check below
    // would miss by a wide margin.
    channels[CH_POSITION_Y] = constant(50.f);
    channels[CH_POSITION_Z] = constant(-3.f);
    channels[CH_HEADING] = constant(0.5f);
    channels[CH_PITCH] = constant(0.f);
    channels[CH_BANK] = constant(0.f);
    RefPtr<WaterModel> water = new WaterModel();
    water->setTime(7.f);
    CuboidController controller(channels, water, constant(4.f));
    RefPtr<Group> node = new Group();
    controller.update(*node, 10.f);
    const Vec3& p = node->getTransform().position;
    EXPECT_FLOAT_EQ(p.x, 14.f) << "the path at beat 10 + 4";
    EXPECT_FLOAT_EQ(p.z, -3.f) << "the sea's sideways push is left out";
    // The expected height comes from the same water model at the same time, so the check does not
    // depend on the shape of the waves. The Vec2 holds x and z of the path, and the cuboid floats
    // 2.5 above that point.
    EXPECT_FLOAT_EQ(p.y, water->surfacePosition(Vec2(14.f, -3.f)).y + 2.5f) << "the path's own height is replaced";
    // The heading enters the rotation with its sign turned: 0.5 on the path becomes -0.5 on the
    // node.
    EXPECT_FLOAT_EQ(node->getTransform().rotation.x, -0.5f);
}

namespace {

// The least a ForwardScene needs to exist: it builds no scene content, and its camera stays unset
// until setCamera, which lets the test cover the time before there is a camera.
class CameraOnlyScene : public ForwardScene
{
public:
    void setCamera(const RefPtr<Node>& camera) { m_camera = camera; }

protected:
    RefPtr<Scene> createScene() override { return nullptr; }
};

} // namespace

TEST(SkyFollowCamera, StandsUnderTheCamerasOwnPositionAtHeightZero)
{
    RefPtr<CameraOnlyScene> scene = new CameraOnlyScene();
    SkyFollowCamera follow(scene.get());
    RefPtr<Group> dome = new Group();
    // A position away from the origin, so that a follower that resets the node while the camera is
    // missing would be noticed.
    dome->setPosition(Vec3(1.f, 2.f, 3.f));
    follow.update(*dome, 0.f);
    EXPECT_EQ(dome->getTransform().position, Vec3(1.f, 2.f, 3.f)) << "no camera yet: stays";

    RefPtr<Camera> camera = new Camera(45.f, 1.f, 1024.f);
    camera->setPosition(Vec3(30.f, 12.f, -8.f));
    // The world position is not what counts: it is stale until the camera updates.
    scene->setCamera(camera);
    follow.update(*dome, 0.f);
    EXPECT_EQ(dome->getTransform().position, Vec3(30.f, 0.f, -8.f));
}

TEST_F(NoiseTest, RibbonsDriftWithThePathAndMeanderWithTheirWidth)
{
    // Zero drift in both envelopes leaves the straight line from x = 8 at beat 190 to x = 6 at
    // beat 310 plus the noise, so the two effects can be told apart.
    WaterRibbonFunctor still(Vec3(8.f, 0.125f, 0.f), Vec3(6.f, 0.125f, 0.f), 190.f, 310.f, constant(0.f),
                             constant(0.f));
    WaterRibbonFunctor drifting(Vec3(8.f, 0.125f, 0.f), Vec3(6.f, 0.125f, 0.f), 190.f, 310.f, ramp(190, 0, 310, 40),
                                constant(-12.f));
    for (float t : {190.f, 250.f, 310.f}) {
        SCOPED_TRACE(t);
        Vec3 p;
        float width = 0.f;
        still.evaluate(p, t, width);
        // At beat 250, half of the 120 beats have passed, so the line is at x = 7. The drifting
        // ribbon adds 20 there and is centred on 27 before the noise.
        const float along = 8.f - 2.f * (t - 190.f) / 120.f;
        // One noise value widens the ribbon and pushes it sideways.
        EXPECT_NEAR(p.x, along + 8.f * (width - 1.f), 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 0.125f);
        EXPECT_FLOAT_EQ(p.z, 0.f);
        // The noise moves the width by at most 0.5 around 1. As the sideways push is 8 times that
        // difference, the ribbon strays at most 4 units from its line.
        EXPECT_GE(width, 0.5f);
        EXPECT_LE(width, 1.5f);
        drifting.evaluate(p, t, width);
        EXPECT_NEAR(p.x, along + 40.f * (t - 190.f) / 120.f + 8.f * (width - 1.f), 1e-4f);
        EXPECT_FLOAT_EQ(p.z, -12.f);
    }
}

TEST_F(NoiseTest, IslandPipesAreThinAtBothEndsAndFollowTheirItem)
{
    // The three envelopes are the item's x, y and z. The pipe takes its start and end from their
    // keys, here 0 and 8, and t is a time on that span and not a fraction of it.
    IslandEnvelopePipe pipe(ramp(0.f, 4.f, 8.f, 24.f), ramp(0.f, 1.f, 8.f, 3.f), constant(5.f));
    EXPECT_EQ(pipe.getStartTime(), 0.f);
    EXPECT_EQ(pipe.getEndTime(), 8.f);
    struct Case
    {
        float t;
        float radius;
    };
    // The radius grows from 0.1 to 1.1 over the first 30 percent of the span and shrinks likewise
    // over the last 30. Time 1.2 is 15 percent of 8, half of the way up, hence 0.6; 2.4 and 5.6
    // are the edges of the full part.
    const Case cases[] = {{0.f, 0.1f}, {1.2f, 0.6f}, {2.4f, 1.1f}, {4.f, 1.1f}, {5.6f, 1.1f}, {6.8f, 0.6f}, {8.f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Vec3 p;
        float radius = 0.f;
        pipe.evaluate(p, c.t, radius);
        EXPECT_NEAR(radius, c.radius, 1e-5f);
        EXPECT_FLOAT_EQ(p.y, 1.f + c.t / 4.f) << "the noise moves it sideways only";
        // The item's own x is 4 + 2.5 t, so 14 at time 4. The noise may shift the pipe by less
        // than one unit in x and z, and its exact value is left open.
        EXPECT_LT(std::fabs(p.x - (4.f + 2.5f * c.t)), 1.f);
        EXPECT_LT(std::fabs(p.z - 5.f), 1.f);
    }
    // A single key has no span to measure along: the pipe is its full width, not NaN.
    IslandEnvelopePipe point(constant(1.f), constant(2.f), constant(3.f));
    Vec3 p;
    float radius = 0.f;
    point.evaluate(p, 0.f, radius);
    EXPECT_FLOAT_EQ(radius, 1.1f);
}

TEST_F(NoiseTest, StalksRiseFromBelowTheirRootAndThinTowardsTheTop)
{
    const Vec3 root(3.f, 2.f, -5.f);
    FlowerBedFunctor stalk(root);
    Vec3 p;
    float radius = 0.f;
    stalk.evaluate(p, 0.f, radius);
    // The bottom lies 0.6 below the root's height of 2, and at parameter 1 the top is 1 above it,
    // at 3. The parameter runs from 0 to 1, not over beats.
    EXPECT_EQ(p, Vec3(3.f, 1.4f, -5.f)) << "no bend at the bottom";
    EXPECT_FLOAT_EQ(radius, 1.f);
    stalk.evaluate(p, 1.f, radius);
    EXPECT_FLOAT_EQ(p.y, 3.f);
    // The noise decides where the top leans, so the test bounds the bend to half a unit per axis
    // instead of naming a point.
    EXPECT_LE(std::fabs(p.x - root.x), 0.5f);
    EXPECT_LE(std::fabs(p.z - root.z), 0.5f);
    EXPECT_FLOAT_EQ(radius, 0.5f);
}

namespace {

// Builds the file layout by hand: a 4-byte count, then the floats in the machine's byte order,
// three to a root. The count is not derived from the values, so a case can state a wrong one;
// extra appends zero bytes behind them.
std::string bedBytes(int32_t count, const std::vector<float>& values, size_t extra = 0)
{
    std::string bytes(4 + values.size() * 4 + extra, '\0');
    std::memcpy(bytes.data(), &count, 4);
    std::memcpy(bytes.data() + 4, values.data(), values.size() * 4);
    return bytes;
}

} // namespace

TEST(FlowerBedFile, ReadsExactlyItsCountOfRootsAndRefusesEverythingElse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason; // null: read
    };
    // A good file has 4 + 12 * count bytes. Six floats make 28, enough for 2 roots but not for 3.
    // The huge count times 12 does not fit in 32 bits, so a wrapped product must not pass for a
    // match. Roots are numbered from 0 in the message, so root 1 is the second.
    const Case cases[] = {
        {"two roots", bedBytes(2, {1, 2, 3, 4, 5, 6}), nullptr},
        {"no stalk", bedBytes(0, {}), "needs at least one stalk"},
        {"negative count", bedBytes(-3, {1, 2, 3}), "needs at least one stalk"},
        {"huge count", bedBytes(0x7FFFFFFF, {1, 2, 3}), "16 bytes for 2147483647 stalks"},
        {"short", bedBytes(3, {1, 2, 3, 4, 5, 6}), "28 bytes for 3 stalks"},
        {"trailing bytes", bedBytes(1, {1, 2, 3}, 2), "18 bytes for 1 stalks"},
        {"no count", std::string(3, '\0'), "no count"},
        {"not a point", bedBytes(2, {1, 2, 3, 4, nan, 6}), "root 1 is not a finite point"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("flowerbed.bin", c.bytes);
        // A capture per case, so the demand for exactly one line counts what this read logged and
        // nothing from the case before.
        LogCapture log;
        // Filled with five points beforehand: a refused read has to empty the vector, and a good
        // one has to replace its contents and not append to them.
        std::vector<Vec3> roots(5);
        const bool read = FlowerBedFile::read(dir.file("flowerbed.bin"), roots);
        EXPECT_EQ(read, c.reason == nullptr);
        if (c.reason) {
            EXPECT_TRUE(roots.empty());
            ASSERT_EQ(log.lines().size(), 1u) << log.text();
            EXPECT_TRUE(log.contains(dir.file("flowerbed.bin"))) << log.text();
            EXPECT_TRUE(log.contains(c.reason)) << log.text();
        } else {
            EXPECT_EQ(roots, (std::vector<Vec3>{Vec3(1, 2, 3), Vec3(4, 5, 6)}));
            EXPECT_EQ(log.text(), "");
        }
    }
    LogCapture log;
    std::vector<Vec3> roots;
    EXPECT_FALSE(FlowerBedFile::read(dir.file("missing.bin"), roots));
    EXPECT_TRUE(log.contains("missing.bin: unable to open")) << log.text();
}

// meshgen writes the bed through the same class the part reads it with.
TEST(FlowerBedFile, WritesTheLayoutItReads)
{
    TempDir dir;
    const std::vector<Vec3> roots = {Vec3(1, 2, 3), Vec3(4, 5, 6)};
    ASSERT_TRUE(FlowerBedFile::write(dir.file("flowerbed.bin"), roots));
    // The raw bytes are compared with the hand-built layout, because a round trip alone would also
    // succeed if writer and reader shared the same mistake.
    std::ifstream in(dir.file("flowerbed.bin"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, bedBytes(2, {1, 2, 3, 4, 5, 6}));
    std::vector<Vec3> back;
    EXPECT_TRUE(FlowerBedFile::read(dir.file("flowerbed.bin"), back));
    EXPECT_EQ(back, roots);
    // The directory does not exist and the writer is expected to report failure, not to create it.
    EXPECT_FALSE(FlowerBedFile::write(dir.file("missing/flowerbed.bin"), roots));
}

TEST(FreezeFrame, SnapshotsFillTheAtlasRowByRowAndWrapAfterSixteen)
{
    struct Case
    {
        int n;
        int x;
        int y;
    };
    // Tiles are 256 pixels wide, four to a row. Number 27 wraps to 11, which is column 3 of row 2,
    // so it starts at (768, 512). From 16 on, a snapshot takes the tile of an earlier one.
    const Case cases[] = {{0, 0, 0}, {3, 768, 0}, {5, 256, 256}, {15, 768, 768}, {16, 0, 0}, {27, 768, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const FreezeFrame frame = FreezeFrame::inTile(258.5f, c.n);
        EXPECT_EQ(frame.beat, 258.5f);
        EXPECT_FALSE(frame.taken);
        EXPECT_EQ(frame.x, c.x);
        EXPECT_EQ(frame.y, c.y);
        // Texture coordinates are pixels over the atlas size of 1024: tile 5 spans 0.25 to 0.5 in
        // both directions.
        EXPECT_FLOAT_EQ(frame.uMin, c.x / 1024.f);
        EXPECT_FLOAT_EQ(frame.uMax, (c.x + 256) / 1024.f);
        EXPECT_FLOAT_EQ(frame.vMin, c.y / 1024.f);
        EXPECT_FLOAT_EQ(frame.vMax, (c.y + 256) / 1024.f);
    }
}

TEST(WaterIslandRules, CameraIndexTakesTheFloorAndSendsEverythingElseToTheLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        size_t index;
    };
    // Seven cameras: the scene's six and the freeze camera.
    const Case cases[] = {{0.f, 0}, {2.7f, 2}, {5.99f, 5}, {6.f, 6}, {7.5f, 6}, {-0.5f, 6}, {-3.f, 6}, {1e10f, 6}, {nan, 6}};
    // The value -0.5 tells floor from truncation: its floor is -1, out of range, while a cast
    // would give 0 and pick the first camera. For 1e10 and NaN the conversion to an integer may be
    // undefined, so the range has to be checked on the float.
    for (const Case& c : cases)
        EXPECT_EQ(WaterIsland::cameraIndex(c.value, 7), c.index) << c.value;
}

TEST(WaterIslandRules, FreezeDirectionKeepsThePreviousOneStraightAboveTheCuboid)
{
    // Differs from the directions the first two cases compute, so a result equal to it shows that
    // the old direction was kept.
    const Vec3 previous(0.f, 0.f, 1.f);
    const Vec3 cuboid(10.f, 2.5f, -4.f);
    struct Case
    {
        const char* what;
        Vec3 eye;
        Vec3 direction;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The direction points from the eye to the cuboid with the height dropped, then has length 1.
    // From (13, 40, -4) the difference in x and z is (-3, 0), which becomes (-1, 0). With no
    // horizontal distance, or a NaN one, there is nothing to normalise.
    const Case cases[] = {
        {"level with it", Vec3(10.f, 2.5f, 6.f), Vec3(0.f, 0.f, -1.f)},
        {"above and aside: height does not count", Vec3(13.f, 40.f, -4.f), Vec3(-1.f, 0.f, 0.f)},
        {"straight above", Vec3(10.f, 30.f, -4.f), previous},
        {"on it", cuboid, previous},
        {"nowhere", Vec3(nan, 0.f, 0.f), previous},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 h = WaterIsland::horizontalDirection(c.eye, cuboid, previous);
        EXPECT_NEAR(h.x, c.direction.x, 1e-6f);
        EXPECT_EQ(h.y, 0.f);
        EXPECT_NEAR(h.z, c.direction.z, 1e-6f);
    }
}

TEST(WaterIslandRules, APointBehindTheEyeHasNoPlaceOnTheScreen)
{
    // With 90 degrees, half the picture is as wide as the distance: 50 units aside at a distance
    // of 100 is 0.5 on the screen. The view looks from the origin along negative z.
    const Mat4 projection = Mat4::perspective(90.f, 1.f, 1.f, 1024.f);
    const Mat4 view = Mat4::lookAt(Vec3(0.f, 0.f, -1.f), Vec3(0.f, 1.f, 0.f), Vec3());
    struct Case
    {
        Vec3 point;
        bool seen;
        Vec2 screen;
    };
    const Case cases[] = {
        {Vec3(0.f, 0.f, -100.f), true, Vec2(0.f, 0.f)},
        {Vec3(50.f, -50.f, -100.f), true, Vec2(0.5f, -0.5f)},
        {Vec3(0.f, 0.f, 100.f), false, Vec2()},
        {Vec3(30.f, 0.f, 0.f), false, Vec2()},
    };
    for (const Case& c : cases) {
        // A value that no case produces. When the point is not seen, the output must keep it; the
        // last case lies in the plane of the eye, where the perspective division would be by zero.
        Vec2 screen(7.f, 7.f);
        EXPECT_EQ(WaterIsland::projectToScreen(projection, view, c.point, screen), c.seen) << c.point.z;
        const Vec2 expected = c.seen ? c.screen : Vec2(7.f, 7.f);
        EXPECT_NEAR(screen.x, expected.x, 1e-5f);
        EXPECT_NEAR(screen.y, expected.y, 1e-5f);
    }
}
