/*
 * Runs animation controllers on scene nodes and compares the position, rotation and scale they
 * leave with values worked out from the channels. A fixture supplies channels that each hold a
 * different value, so a controller that reads the wrong one is caught. Further tests cover the
 * order of controllers, a node's time window, following another node, which channels are retained,
 * and the orientation rules that scene files depend on.
 */
#include "math/MathUtil.h"
#include "math/Perlin.h"
#include "rend/ExpectAssertion.h"
#include "scene/CameraController.h"
#include "scene/FollowNodeController.h"
#include "scene/HandHeldCameraController.h"
#include "showformats/LightwaveItem.h"
#include "scene/PositionController.h"
#include "scene/PositionRotationController.h"
#include "scene/PositionRotationScaleController.h"
#include "scene/RotationController.h"
#include "scene/ScaleController.h"
#include "scene/StartStopController.h"
#include "scenegraph/Camera.h"
#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Channel c runs linearly from c + 1 at beat 0 to 2 (c + 1) at beat 10, so at beat t it holds
// k (c + 1) with k = 1 + t / 10, exact for the beats tested.
RefPtr<Envelope> rampChannel(int c)
{
    RefPtr<Envelope> e = new Envelope();
    EnvelopeKey key;
    key.m_spantype = EnvelopeKey::ST_LINEAR;
    key.m_time = 0.f;
    key.m_value = float(c + 1);
    e->addKey(key);
    // The same key object is reused, so the linear span type set above also applies to the second
    // key.
    key.m_time = 10.f;
    key.m_value = float(2 * (c + 1));
    e->addKey(key);
    return e;
}

// A single key is enough: the tests rely on the envelope giving this value at whatever beat they
// ask for.
RefPtr<Envelope> constantChannel(float value)
{
    RefPtr<Envelope> e = new Envelope();
    EnvelopeKey key;
    key.m_value = value;
    e->addKey(key);
    return e;
}

// At beat 0 the channels hold 1, 2, 3 for position, 4, 5, 6 for heading, pitch and bank, and 7, 8,
// 9 for scale; the expected values below are built from these numbers.
struct Channels
{
    ChannelArray channels;
    Channels()
    {
        for (int c = 0; c < CHANNEL_COUNT; ++c)
            channels[c] = rampChannel(c);
    }
};

class ControllerTest : public ::testing::Test
{
protected:
    // The noise generator is one shared instance, so it is set up once before the first test of
    // the suite and destroyed after the last.
    static void SetUpTestSuite() { Perlin::instance().init(); }
    static void TearDownTestSuite() { Perlin::destroy(); }

    // GoogleTest builds a new fixture for each test, so a test may replace or clear channels here
    // without affecting the others.
    Channels m_item;
};

// What a node holds before the controller runs, so untouched fields are visible.
const Vec3 kOldPosition(-1.f, -1.f, -1.f);
const Vec3 kOldRotation(-2.f, -2.f, -2.f);
const Vec3 kOldScale(-3.f, -3.f, -3.f);

// One controller and the three fields it should leave behind. `make` returns a raw pointer, and
// the test hands it to a RefPtr that owns it.
struct WriteCase
{
    const char* name;
    std::function<Controller*(const ChannelArray&)> make;
    // Expected fields at k = 1 + t / 10; a field the controller leaves alone keeps its old value.
    std::function<Vec3(float)> position, rotation, scale;
};

Vec3 unchangedPosition(float) { return kOldPosition; }
Vec3 unchangedRotation(float) { return kOldRotation; }
Vec3 unchangedScale(float) { return kOldScale; }
Vec3 itemPosition(float k) { return Vec3(1.f, 2.f, 3.f) * k; }
// Objects take heading, pitch and bank with the sign turned: at beat 5, where k is 1.5, the
// rotation is (-6, -7.5, -9).
Vec3 objectRotation(float k) { return Vec3(-4.f, -5.f, -6.f) * k; }
// Cameras subtract the heading from half a turn but keep the signs of pitch and bank, unlike
// objects.
Vec3 cameraRotation(float k) { return Vec3(math::kPi - 4.f * k, 5.f * k, 6.f * k); }
Vec3 itemScale(float k) { return Vec3(7.f, 8.f, 9.f) * k; }

TEST_F(ControllerTest, EachControllerWritesItsFieldsAtEveryBeat)
{
    const WriteCase cases[] = {
        {"Position", [](auto& c) { return new PositionController(c); }, itemPosition, unchangedRotation,
         unchangedScale},
        {"Rotation", [](auto& c) { return new RotationController(c); }, unchangedPosition, objectRotation,
         unchangedScale},
        {"Scale", [](auto& c) { return new ScaleController(c); }, unchangedPosition, unchangedRotation, itemScale},
        {"PositionRotation", [](auto& c) { return new PositionRotationController(c); }, itemPosition,
         objectRotation, unchangedScale},
        {"PositionRotationScale", [](auto& c) { return new PositionRotationScaleController(c); }, itemPosition,
         objectRotation, itemScale},
        {"Camera", [](auto& c) { return new CameraController(c); }, itemPosition, cameraRotation, unchangedScale},
        {"HandHeldCamera without shake",
         [](auto& c) { return new HandHeldCameraController(c, Vec3(0.05f, 0.05f, 0.f), Vec3(), 0.125f); },
         itemPosition, cameraRotation, unchangedScale},
    };
    for (const WriteCase& c : cases) {
        RefPtr<Controller> controller = c.make(m_item.channels);
        for (float beat : {0.f, 5.f, 10.f, 20.f}) {
            // Beat 20 lies past the last key, where the channels hold their end value, so k stops
            // at 2.
            const float k = 1.f + std::min(beat, 10.f) / 10.f;
            Group node;
            node.setPosition(kOldPosition);
            node.setRotation(kOldRotation);
            node.setScale(kOldScale);
            // Only one flag is set, so a controller that switched on rotation or scaling, or
            // cleared the flags, would show.
            node.setFlags(Transform::T_TRANSLATION);
            controller->update(node, beat);
            const Transform& t = node.getTransform();
            EXPECT_EQ(t.position, c.position(k)) << c.name << " at beat " << beat;
            EXPECT_EQ(t.rotation, c.rotation(k)) << c.name << " at beat " << beat;
            EXPECT_EQ(t.scale, c.scale(k)) << c.name << " at beat " << beat;
            // Controllers never touch the flags.
            EXPECT_EQ(t.flags, Transform::T_TRANSLATION) << c.name;
        }
    }
}

TEST_F(ControllerTest, CameraWithConstantZeroHeadingFacesHalfATurn)
{
    // The channel is replaced before the controller is built, since controllers take their channel
    // references on construction. A zero heading leaves just the half turn in the result.
    m_item.channels[CH_HEADING] = constantChannel(0.f);
    Group node;
    CameraController(m_item.channels).update(node, 3.f);
    EXPECT_EQ(node.getTransform().rotation.x, 3.1415927f);
}

TEST_F(ControllerTest, HandHeldShakeTurnsTheAnglesByNoiseOverPositionAndTime)
{
    // The three axes have different frequencies and amplitudes, so a controller that mixed up the
    // axes would not match.
    const Vec3 frequency(0.05f, 0.5f, 0.3f);
    const Vec3 amplitude(0.01f, 0.02f, 0.04f);
    const float speed = 0.125f;
    HandHeldCameraController controller(m_item.channels, frequency, amplitude, speed);
    const Perlin& perlin = Perlin::instance();
    // Gradient noise is zero on lattice points. If every sample fell on one, the comparisons would
    // pass even for a controller that never shakes, so at least one shake must differ from zero.
    bool shook = false;
    for (float beat : {1.f, 2.5f, 7.f}) {
        Group node;
        controller.update(node, beat);
        const ChannelArray& c = m_item.channels;
        const Vec3 position(c[0]->evaluate(beat), c[1]->evaluate(beat), c[2]->evaluate(beat));
        // The angles without shake, by the same rule as cameraRotation: channels 3, 4 and 5 are
        // heading, pitch and bank.
        const Vec3 still(math::kPi - c[3]->evaluate(beat), c[4]->evaluate(beat), c[5]->evaluate(beat));
        EXPECT_EQ(node.getTransform().position, position) << "beat " << beat;
        // The second noise coordinate is time and is shared by the axes. On axis 0 at beat 1 the
        // position is 1.1, so the noise is read at (0.055, 0.125).
        for (int axis = 0; axis < 3; ++axis) {
            // Each angle's first noise coordinate is the position on the same axis.
            const float shake =
                perlin.noise2(Vec2(frequency[axis] * position[axis], speed * beat)) * amplitude[axis];
            EXPECT_EQ(node.getTransform().rotation[axis], shake + still[axis]) << "axis " << axis << " beat " << beat;
            shook = shook || shake != 0.f;
        }
    }
    EXPECT_TRUE(shook) << "the chosen beats all fell on lattice points";
}

TEST_F(ControllerTest, LaterControllerWinsOnTheFieldsBothWrite)
{
    Channels other;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        other.channels[c] = constantChannel(100.f + float(c));

    // Two controllers that write different fields do not disturb each other: position comes from
    // the ramps at beat 0, rotation from the constants 103, 104 and 105, negated.
    RefPtr<Node> mixed = new Group();
    mixed->addController(new PositionController(m_item.channels));
    mixed->addController(new RotationController(other.channels));
    mixed->update(0.f);
    EXPECT_EQ(mixed->getTransform().position, Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(mixed->getTransform().rotation, Vec3(-103.f, -104.f, -105.f));

    // Here both write the position. They run in the order they were added, so the second one's
    // 100, 101 and 102 remain.
    RefPtr<Node> twice = new Group();
    twice->addController(new PositionController(m_item.channels));
    twice->addController(new PositionController(other.channels));
    twice->update(0.f);
    EXPECT_EQ(twice->getTransform().position, Vec3(100.f, 101.f, 102.f));
}

TEST_F(ControllerTest, StartStopShowsTheNodeOnlyInsideItsWindow)
{
    // The window includes both ends: a stop of 464 still shows the node at 464 but not at 464.01.
    const struct
    {
        float start, stop, beat;
        bool enabled;
    } cases[] = {
        {0.f, 464.f, 0.f, true},    {0.f, 464.f, 464.f, true},   {0.f, 464.f, 464.01f, false},
        {0.f, 464.f, -0.01f, false}, {62.f, 100.f, 61.99f, false}, {62.f, 100.f, 80.f, true},
    };
    for (const auto& c : cases) {
        // Both earlier states are tried, because the controller has to set the state outright:
        // turn a hidden node on inside the window and a shown one off outside it.
        for (bool before : {false, true}) {
            Group node;
            node.setEnabled(before);
            StartStopController(c.start, c.stop).update(node, c.beat);
            EXPECT_EQ(node.isEnabled(), c.enabled) << "[" << c.start << ", " << c.stop << "] at " << c.beat;
        }
    }
}

TEST_F(ControllerTest, FollowerTakesTheFollowedPositionFieldOfThisUpdate)
{
    // The followed node hangs under a moved parent and turns: the follower copies only its own
    // position field, as written earlier in the same update.
    RefPtr<Node> parent = new Group();
    // The parent's offset of 100 separates the body's own position from its world position, so
    // copying the wrong one would be noticed.
    parent->setFlags(Transform::T_TRANSLATION);
    parent->setPosition(Vec3(100.f, 0.f, 0.f));
    RefPtr<Node> body = new Group();
    body->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    body->addController(new PositionRotationController(m_item.channels));
    NodeConnector::insertChildSibling(parent, body, true);
    RefPtr<Node> follower = new Group();
    follower->setFlags(Transform::T_TRANSLATION);
    // The body turns, so a follower that also copied rotation would lose this value.
    follower->setRotation(kOldRotation);
    follower->addController(new FollowNodeController(body));
    for (float beat : {0.f, 5.f}) {
        // The body must be updated before the follower; in the other order the follower would copy
        // the position of the previous beat.
        parent->update(beat);
        body->update(beat);
        follower->update(beat);
        // At beat 5 this is (1.5, 3, 4.5). The follower has no parent, so its world position is
        // the same, while the body's lies 100 further along x.
        const Vec3 expected = itemPosition(1.f + beat / 10.f);
        EXPECT_EQ(follower->getTransform().position, expected) << "at beat " << beat;
        EXPECT_EQ(follower->getWorldPosition(), expected) << "at beat " << beat;
        EXPECT_EQ(body->getWorldPosition(), expected + Vec3(100.f, 0.f, 0.f));
        EXPECT_EQ(follower->getTransform().rotation, kOldRotation);
    }
    NodeConnector::releaseTree(parent);
    // A follower without a node to follow is refused by an assertion in the constructor.
    EXPECT_ASSERTION(FollowNodeController(nullptr), "m_followed != 0");
}

TEST_F(ControllerTest, KeepsOnlyTheChannelsItReads)
{
    // Read first as the baseline: a position-and-rotation controller has no use for the scale
    // channel and must leave its count alone.
    const int before = m_item.channels[CH_SCALE_X]->referenceCount();
    {
        PositionRotationController controller(m_item.channels);
        // One reference belongs to the fixture and one to the controller.
        EXPECT_EQ(m_item.channels[CH_POSITION_X]->referenceCount(), 2);
        EXPECT_EQ(m_item.channels[CH_BANK]->referenceCount(), 2);
        EXPECT_EQ(m_item.channels[CH_SCALE_X]->referenceCount(), before);
    }
    // Channels a controller does not read may be missing; one it reads may not.
    m_item.channels[CH_SCALE_Y] = nullptr;
    Group node;
    CameraController(m_item.channels).update(node, 0.f);
    // The scale controller needs the channel cleared above, so its constructor asserts, whereas
    // the camera controller ran without it.
    EXPECT_ASSERTION(ScaleController controller(m_item.channels), "channels[i] != 0");
}

// Our scene files are written on these conventions: an object item's local matrix is
// T(position) * R(-H, -P, -B) * S(scale), and without bank both an object's +Z and a camera's
// view point along (sin H cos P, -sin P, cos H cos P). (Bank turns after pitch, so a banked
// item's +Z leaves that direction.)
TEST_F(ControllerTest, SceneFileOrientationConventions)
{
    const float h = 0.5f, p = 0.3f, b = 0.f;
    ChannelArray item;
    // In channel order: position, then heading, pitch and bank, then scale.
    const float values[CHANNEL_COUNT] = {4.f, 5.f, 6.f, h, p, b, 1.5f, 2.f, 0.5f};
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        item[c] = constantChannel(values[c]);
    // With these angles the direction is about (0.458, -0.296, 0.838).
    const Vec3 direction(std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p));

    RefPtr<Node> object = new Group();
    object->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
    object->addController(new PositionRotationScaleController(item));
    object->update(0.f);
    const Mat4 expected = Mat4::translationRotationScale(Vec3(4.f, 5.f, 6.f), Vec3(-h, -p, -b), Vec3(1.5f, 2.f, 0.5f));
    EXPECT_EQ(object->getLocalMatrix(), expected);
    // The controller of `object` keeps the channel it was built with, so this change reaches only
    // the node built next.
    item[CH_BANK] = constantChannel(0.2f);
    RefPtr<Node> banked = new Group();
    banked->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
    banked->addController(new PositionRotationScaleController(item));
    banked->update(0.f);
    EXPECT_EQ(banked->getLocalMatrix(),
              Mat4::translationRotationScale(Vec3(4.f, 5.f, 6.f), Vec3(-h, -p, -0.2f), Vec3(1.5f, 2.f, 0.5f)));
    // Zero bank goes back into the array, as the camera below is checked against the direction
    // without bank.
    item[CH_BANK] = constantChannel(b);
    // The z scale of 0.5 shortens the vector, so it is normalized before being compared with the
    // unit direction.
    const Vec3 objectZ = normalize(object->getWorldMatrix().transformVector(Vec3(0.f, 0.f, 1.f)));
    EXPECT_NEAR(objectZ.x, direction.x, 1e-5f);
    EXPECT_NEAR(objectZ.y, direction.y, 1e-5f);
    EXPECT_NEAR(objectZ.z, direction.z, 1e-5f);

    RefPtr<Node> camera = new Camera(45.f, 1.f, 1024.f);
    camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    camera->addController(new CameraController(item));
    camera->update(0.f);
    // A point 10 units from the item along the direction must land at (0, 0, -10) in view space,
    // since the camera looks down its own negative z axis.
    const Vec3 ahead = static_cast<Camera*>(camera.get())->getViewMatrix().transformPoint(Vec3(4.f, 5.f, 6.f) +
                                                                                       direction * 10.f);
    EXPECT_NEAR(ahead.x, 0.f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.f, 1e-4f);
    EXPECT_NEAR(ahead.z, -10.f, 1e-4f);
}

} // namespace
