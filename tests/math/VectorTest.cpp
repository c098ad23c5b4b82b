/*
 * Pins vector products, lengths and normalisation to hand-worked values, then checks that Vec3 and
 * Vec4 carry no padding.
 */
#include "math/Vec2.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Vector, ProductsAndLengths)
{
    EXPECT_EQ(Vec3(0, 0, 1), cross(Vec3(1, 0, 0), Vec3(0, 1, 0)));
    EXPECT_EQ(Vec3(-3, 6, -3), cross(Vec3(1, 2, 3), Vec3(4, 5, 6)));
    EXPECT_EQ(32.f, dot(Vec3(1, 2, 3), Vec3(4, 5, 6)));
    EXPECT_EQ(5.f, length(Vec2(3, 4)));
    EXPECT_EQ(13.f, length(Vec3(3, 4, 12)));
    EXPECT_EQ(Vec3(0.6f, 0.8f, 0), normalize(Vec3(3, 4, 0)));
    // A zero vector stays zero rather than becoming NaN.
    EXPECT_EQ(Vec3(), normalize(Vec3()));
    EXPECT_EQ(Vec2(), normalize(Vec2()));
}

TEST(Vector, TypesArePackedForGpuBuffers)
{
    // If Vec3 were padded to four floats, raw[3] would be padding and raw[5] would read 5 instead
    // of 6.
    std::vector<Vec3> points{{1, 2, 3}, {4, 5, 6}};
    const float* raw = &points[0].x;
    EXPECT_EQ(4.f, raw[3]);
    EXPECT_EQ(6.f, raw[5]);
    EXPECT_EQ(16u, sizeof(Vec4));
}
