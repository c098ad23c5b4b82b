#include "MatrixExpect.h"

#include "math/MathUtil.h"
#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/Transform.h"

#include <gtest/gtest.h>

namespace {

// Heading a quarter turn: with the engine's negated angles R = Ry(-pi/2), which takes
// x to +z and z to -x. Scale and pivot are chosen so that every order of the factors
// gives a different matrix.
const Vec3 kPosition(1.f, 2.f, 3.f);
const Vec3 kRotation(math::kPi / 2.f, 0.f, 0.f);
const Vec3 kScale(2.f, 3.f, 4.f);
const Vec3 kPivot(0.5f, 0.f, -1.f);

struct LocalCase
{
    int32_t flags;
    Mat4 expected; // worked out by hand from kPosition, kRotation, kScale, kPivot
};

const Mat4 kFull = rows({0, 0, -4, -3, 0, 3, 0, 2, 2, 0, 0, 2, 0, 0, 0, 1}); // T * R * S * T(-pivot)

const LocalCase kLocalCases[] = {
    {0, Mat4::identity()},
    {1, rows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1})},
    {2, rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
    {3, rows({0, 0, -1, 1, 0, 1, 0, 2, 1, 0, 0, 3, 0, 0, 0, 1})},
    {4, rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
    {5, rows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1})},
    {7, rows({0, 0, -4, 1, 0, 3, 0, 2, 2, 0, 0, 3, 0, 0, 0, 1})},
    // position - R * pivot = (1, 2, 3) - (1, 0, 0.5)
    {11, rows({0, 0, -1, 0, 0, 1, 0, 2, 1, 0, 0, 2.5f, 0, 0, 0, 1})},
    // Every other combination takes all four components, whatever its bits say.
    {6, kFull},
    {8, kFull},
    {9, kFull},
    {10, kFull},
    {12, kFull},
    {13, kFull},
    {14, kFull},
    {15, kFull},
};

Transform makeTransform(int32_t flags)
{
    Transform t;
    t.flags = flags;
    t.position = kPosition;
    t.rotation = kRotation;
    t.scale = kScale;
    t.pivot = kPivot;
    return t;
}

TEST(TransformTest, LocalMatrixOfEveryFlagCombination)
{
    for (const LocalCase& c : kLocalCases) {
        Transform t = makeTransform(c.flags);
        t.computeLocalMatrix();
        EXPECT_TRUE(matricesNear(t.localMatrix, c.expected)) << "flags " << c.flags;
    }
}

TEST(TransformTest, RotationAndScaleWithoutPositionOrPivotIsRotationTimesScale)
{
    Transform t = makeTransform(Transform::T_ROTATION | Transform::T_SCALE);
    t.position = Vec3();
    t.pivot = Vec3();
    t.computeLocalMatrix();
    EXPECT_TRUE(matricesNear(t.localMatrix, rows({0, 0, -4, 0, 0, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1})));
}

TEST(TransformTest, OwnerWrittenMatricesAreKept)
{
    const Mat4 local = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 1});
    const Mat4 world = rows({0, 1, 0, 7, 1, 0, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1});
    for (int32_t flags : {0x10, 0x11, 0x17, 0x1F}) {
        Transform t = makeTransform(flags);
        t.localMatrix = local;
        t.setWorldMatrix(world);
        Transform parent = makeTransform(7);
        parent.computeLocalMatrix();
        parent.computeWorldMatrix(nullptr);
        t.computeLocalMatrix();
        t.computeWorldMatrix(&parent);
        EXPECT_EQ(t.localMatrix, local) << "flags " << flags;
        EXPECT_EQ(t.worldMatrix, world) << "flags " << flags;
        EXPECT_EQ(t.worldPosition, Vec3(7.f, 8.f, 9.f)) << "flags " << flags;
    }
}

TEST(TransformTest, FreshNodeHasIdentityMatricesUnitScaleAndIsShownUnmasked)
{
    Group node;
    EXPECT_EQ(node.getType(), 0x101);
    EXPECT_EQ(node.getTransform().flags, 0);
    EXPECT_EQ(node.getLocalMatrix(), Mat4::identity());
    EXPECT_EQ(node.getWorldMatrix(), Mat4::identity());
    EXPECT_EQ(node.getTransform().scale, Vec3(1.f, 1.f, 1.f));
    EXPECT_EQ(node.getWorldPosition(), Vec3());
    EXPECT_TRUE(node.isEnabled());
    EXPECT_EQ(node.getMask(), 0u);
    EXPECT_TRUE(node.getName().empty());
    EXPECT_FALSE(node.getParent() || node.getSibling() || node.getChild());
}

// world = parent world * local down a chain; each node updated after its parent, as the scene does.
TEST(TransformTest, WorldMatrixIsParentWorldTimesLocal)
{
    RefPtr<Node> root = new Group();
    RefPtr<Node> middle = new Group();
    RefPtr<Node> leaf = new Group();
    NodeConnector::insertChild(root, middle);
    NodeConnector::insertChild(middle, leaf);
    root->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    root->setPosition(Vec3(10.f, 0.f, 0.f));
    root->setRotation(kRotation);
    middle->setFlags(Transform::T_TRANSLATION | Transform::T_SCALE);
    middle->setPosition(Vec3(1.f, 0.f, 0.f));
    middle->setScale(Vec3(2.f, 2.f, 2.f));
    leaf->setFlags(Transform::T_TRANSLATION);
    leaf->setPosition(Vec3(0.f, 1.f, 3.f));
    for (Node* n : {root.get(), middle.get(), leaf.get()})
        n->update(0.f);

    // middle at (10, 0, 0) + R * (1, 0, 0) = (10, 0, 1); the leaf's offset is scaled by 2 and
    // turned: (10, 0, 1) + R * (0, 2, 6) = (10 - 6, 2, 1).
    EXPECT_TRUE(matricesNear(middle->getWorldMatrix(), rows({0, 0, -2, 10, 0, 2, 0, 0, 2, 0, 0, 1, 0, 0, 0, 1})));
    EXPECT_TRUE(matricesNear(leaf->getWorldMatrix(), rows({0, 0, -2, 4, 0, 2, 0, 2, 2, 0, 0, 1, 0, 0, 0, 1})));
    EXPECT_NEAR(leaf->getWorldPosition().x, 4.f, 1e-5f);
    EXPECT_NEAR(leaf->getWorldPosition().y, 2.f, 1e-5f);
    EXPECT_NEAR(leaf->getWorldPosition().z, 1.f, 1e-5f);
    NodeConnector::releaseTree(root);
}

TEST(TransformTest, OwnerWrittenNodeIgnoresItsParentsMovement)
{
    RefPtr<Node> parent = new Group();
    RefPtr<Node> owned = new Group();
    NodeConnector::insertChild(parent, owned);
    parent->setFlags(Transform::T_TRANSLATION);
    owned->setFlags(Transform::T_MATRIX);
    const Mat4 written = rows({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1});
    owned->getTransform().localMatrix = written;
    owned->getTransform().setWorldMatrix(written);
    for (float x : {0.f, 100.f}) {
        parent->setPosition(Vec3(x, 0.f, 0.f));
        parent->update(0.f);
        owned->update(0.f);
        EXPECT_EQ(owned->getWorldMatrix(), written);
        EXPECT_EQ(owned->getWorldPosition(), Vec3(5.f, 6.f, 7.f));
    }
    NodeConnector::releaseTree(parent);
}

} // namespace
