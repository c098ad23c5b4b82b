/*
 * Checks the 4x4 and 3x3 matrix code against values worked out by hand and against products of
 * simpler matrices. Points are columns multiplied from the right, so in a product the rightmost
 * factor acts first. Rotations take heading, pitch and bank in x, y and z, in radians. A
 * default-built Mat4 or Mat3 is the identity, which several tests use as the expected result.
 */
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kHalfPi = 1.57079632679f;

void expectNear(const Vec3& expected, const Vec3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << ", component " << i;
}

void expectNear(const Mat4& expected, const Mat4& actual, float tolerance, const std::string& what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << ", element " << i;
}

} // namespace

// Where a point or axis lands under each builder, worked out by hand from the column-vector convention.
TEST(Matrix, BuildersMapPointsAsHandComputed)
{
    struct Case
    {
        const char* name;
        Mat4 matrix;
        Vec3 in;
        Vec3 expected;
    };
    // The two mixed products show the order: T * S doubles (1, 1, 1) and then adds 1 to x, giving
    // 3, while S * T moves x to 2 first and ends at 4. lookAt takes the target, the up direction
    // and the eye, in that order.
    const Case cases[] = {
        {"translation", Mat4::translation({1, 2, 3}), {4, 5, 6}, {5, 7, 9}},
        {"scaling", Mat4::scaling({2, 3, 4}), {1, 1, 1}, {2, 3, 4}},
        // Heading alone turns +X onto +Z and +Z onto -X.
        {"heading x", Mat4::rotationHPB({kHalfPi, 0, 0}), {1, 0, 0}, {0, 0, 1}},
        {"heading z", Mat4::rotationHPB({kHalfPi, 0, 0}), {0, 0, 1}, {-1, 0, 0}},
        {"pitch y", Mat4::rotationHPB({0, kHalfPi, 0}), {0, 1, 0}, {0, 0, -1}},
        {"pitch z", Mat4::rotationHPB({0, kHalfPi, 0}), {0, 0, 1}, {0, 1, 0}},
        {"bank x", Mat4::rotationHPB({0, 0, kHalfPi}), {1, 0, 0}, {0, -1, 0}},
        // Pitch before heading: +Y pitches to -Z, then heading carries -Z to +X.
        {"pitch then heading", Mat4::rotationHPB({kHalfPi, kHalfPi, 0}), {0, 1, 0}, {1, 0, 0}},
        // Bank before heading: +X banks to -Y, which heading leaves alone.
        {"bank then heading", Mat4::rotationHPB({kHalfPi, 0, kHalfPi}), {1, 0, 0}, {0, -1, 0}},
        // Pitch before bank: +Z pitches to +Y, then the bank turns +Y to +X.
        {"pitch then bank", Mat4::rotationHPB({0, kHalfPi, kHalfPi}), {0, 0, 1}, {1, 0, 0}},
        // The right-hand factor applies first.
        {"T * S", Mat4::translation({1, 0, 0}) * Mat4::scaling({2, 2, 2}), {1, 1, 1}, {3, 2, 2}},
        {"S * T", Mat4::scaling({2, 2, 2}) * Mat4::translation({1, 0, 0}), {1, 1, 1}, {4, 2, 2}},
        {"look-at from +X, origin", Mat4::lookAt({0, 0, 0}, {0, 1, 0}, {5, 0, 0}), {0, 0, 0}, {0, 0, -5}},
        {"look-at from +X, +Z is left", Mat4::lookAt({0, 0, 0}, {0, 1, 0}, {5, 0, 0}), {0, 0, 1}, {-1, 0, -5}},
        {"look-at from +Z", Mat4::lookAt({0, 0, 0}, {0, 1, 0}, {0, 0, 5}), {1, 2, 0}, {1, 2, -5}},
    };
    for (const Case& c : cases)
        expectNear(c.expected, c.matrix.transformPoint(c.in), c.name);
}

TEST(Matrix, RotationBlockIsTheProductOfTheThreeAxisRotations)
{
    // r starts as the identity, so each branch writes just the four entries of its rotation plane.
    auto axis = [](int which, float a) {
        float c = std::cos(a), s = std::sin(a);
        Mat4 r;
        if (which == 0) // about Y
            r.m[0] = c, r.m[2] = s, r.m[8] = -s, r.m[10] = c;
        else if (which == 1) // about X
            r.m[5] = c, r.m[6] = -s, r.m[9] = s, r.m[10] = c;
        else // about Z
            r.m[0] = c, r.m[1] = -s, r.m[4] = s, r.m[5] = c;
        return r;
    };
    for (Vec3 r : {Vec3(0.3f, -1.1f, 2.0f), Vec3(-2.5f, 0.7f, -0.4f), Vec3(1.f, 1.f, 1.f)}) {
        // The angles enter negated: a heading of a quarter turn gives s = -1 about Y, so +X picks
        // up m[8] = -s = 1 and lands on +Z.
        Mat4 expected = axis(0, -r.x) * axis(2, -r.z) * axis(1, -r.y);
        expectNear(expected, Mat4::rotationHPB(r), 1e-6f, "Ry(-h) Rz(-b) Rx(-p)");
    }
}

TEST(Matrix, CompositeTransformsEqualTheirProducts)
{
    // Unequal scale factors, one of them negative, and three non-zero angles make a wrong factor
    // order show up; with a uniform scale, R S and S R would be equal.
    Vec3 position(3, -2, 7), rotation(0.4f, -0.9f, 1.3f), scale(2, 0.5f, -1.5f), pivot(1, 2, -3);
    Mat4 t = Mat4::translation(position), r = Mat4::rotationHPB(rotation);
    expectNear(t * r, Mat4::translationRotation(position, rotation), 1e-5f, "T R");
    expectNear(t * r * Mat4::scaling(scale), Mat4::translationRotationScale(position, rotation, scale), 1e-5f, "T R S");
    expectNear(t * r * Mat4::translation(-pivot), Mat4::translationRotationPivot(position, rotation, pivot), 1e-5f,
               "T R T(-pivot)");
}

TEST(Matrix, PerspectiveHasTheFrustumElements)
{
    Mat4 p = Mat4::perspective(90.f, 1.f, 1.f, 100.f);
    Mat4 expected = Mat4::zero();
    expected[0] = 1.f;
    expected[5] = 1.f;
    // With near 1 and far 100, this and the next element are -(far + near) / (far - near) and -2 *
    // far * near / (far - near).
    expected[10] = -101.f / 99.f;
    expected[11] = -200.f / 99.f;
    expected[14] = -1.f;
    expectNear(expected, p, 1e-6f, "perspective(90, 1, 1, 100)");

    // Aspect widens x only; near and far planes land on -1 and +1 after the divide.
    Mat4 wide = Mat4::perspective(90.f, 2.f, 1.f, 100.f);
    EXPECT_NEAR(0.5f, wide[0], 1e-6f);
    EXPECT_NEAR(1.f, wide[5], 1e-6f);
    // A point at z = -1 gives (101 - 200) / 99 = -1 with w = 1; at z = -100 it gives (10100 - 200)
    // / 99 = 100 with w = 100.
    Vec4 nearPoint = p * Vec4(0, 0, -1, 1), farPoint = p * Vec4(0, 0, -100, 1);
    EXPECT_NEAR(-1.f, nearPoint.z / nearPoint.w, 1e-5f);
    EXPECT_NEAR(1.f, farPoint.z / farPoint.w, 1e-5f);
}

TEST(Matrix, LookAtDownMinusZFromOriginIsIdentity)
{
    expectNear(Mat4(), Mat4::lookAt({0, 0, -1}, {0, 1, 0}, {0, 0, 0}), 0.f, "lookAt");
}

TEST(Matrix, InversesUndoTheirMatrix)
{
    const Mat4 cases[] = {
        Mat4::translation({1, -2, 3}),
        Mat4::scaling({2, 4, 8}),
        Mat4::translationRotationScale({5, 6, -7}, {0.3f, 1.2f, -0.6f}, {1.5f, 0.25f, 3.f}),
        Mat4::perspective(60.f, 16.f / 9.f, 0.5f, 300.f),
        Mat4::lookAt({1, 2, 3}, {0, 1, 0}, {-4, 5, 9}),
    };
    for (const Mat4& m : cases) {
        expectNear(Mat4(), inverse(m) * m, 1e-4f, "inverse(M) M");
        expectNear(Mat4(), m * inverse(m), 1e-4f, "M inverse(M)");
        // The perspective matrix has its -1 in the w row, outside this block, which leaves a
        // diagonal without zeros, so the block can be inverted there too.
        Mat3 block = upperLeft(m);
        Mat3 product = inverse(block) * block;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(Mat3()[i], product[i], 1e-4f) << "3x3 element " << i;
    }
    // Negation and reciprocals of powers of two are exact in floating point, so zero tolerance
    // holds.
    expectNear(Mat4::translation({-1, 2, -3}), inverse(Mat4::translation({1, -2, 3})), 0.f, "translation");
    expectNear(Mat4::scaling({0.5f, 0.25f, 0.125f}), inverse(Mat4::scaling({2, 4, 8})), 0.f, "scaling");
}

TEST(Matrix, SingularInversesGiveZeroForMat4AndTheAdjugateForMat3)
{
    // A zero row puts a zero factor in every term of the determinant, so it comes out as exactly 0
    // whatever the rounding.
    Mat4 zeroRow = Mat4::translationRotation({1, 2, 3}, {0.5f, 0.5f, 0.5f});
    for (int j = 0; j < 4; ++j)
        zeroRow.at(1, j) = 0.f;
    EXPECT_EQ(Mat4::zero(), inverse(zeroRow));

    // Cofactors of rows (1, 2, 3), (0, 0, 0), (4, 5, 6), transposed, worked out by hand.
    Mat3 singular(1, 2, 3, 0, 0, 0, 4, 5, 6);
    EXPECT_EQ(Mat3(0, 3, 0, 0, -6, 0, 0, 3, 0), inverse(singular));

    // det = 5: the adjugate is divided by it.
    Mat3 regular(2, 0, 1, 1, 1, 0, 0, 3, 1);
    Mat3 expected(1, 3, -1, -1, 2, 1, 3, -6, 2);
    Mat3 actual = inverse(regular);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i] / 5.f, actual[i], 1e-6f) << "element " << i;
}

TEST(Matrix, StorageIsRowMajorWithTranslationInTheLastColumn)
{
    Mat4 m = Mat4::translation({7, 8, 9});
    EXPECT_EQ(7.f, m.at(0, 3));
    EXPECT_EQ(7.f, m[3]);
    EXPECT_EQ(8.f, m[7]);
    EXPECT_EQ(9.f, m[11]);
    EXPECT_EQ(Vec3(7, 8, 9), m.getTranslation());
    Mat4 t = transpose(m);
    EXPECT_EQ(7.f, t[12]);
    // Element i sits at row i / 4, column i % 4, so row 1, column 2 holds 6, and the upper-left
    // block skips 3, 7 and 11.
    Mat4 counting;
    for (int i = 0; i < 16; ++i)
        counting[i] = float(i);
    EXPECT_EQ(6.f, counting.at(1, 2));
    EXPECT_EQ(Mat3(0, 1, 2, 4, 5, 6, 8, 9, 10), upperLeft(counting));
    EXPECT_EQ(Mat3(1, 4, 7, 2, 5, 8, 3, 6, 9), transpose(Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9)));
}
