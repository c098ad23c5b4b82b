#include "effects/MarchingCubesTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Triangle = std::array<int, 3>;

// A row's triangles, each turned to start at its smallest edge, then sorted: the same surface
// whatever the order of triangles and of corners within one.
std::vector<Triangle> canonical(std::vector<Triangle> triangles)
{
    for (Triangle& t : triangles)
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

std::vector<Triangle> row(int cubeCase)
{
    std::vector<Triangle> triangles;
    const int8_t* r = kMarchingCubes.triangles[cubeCase];
    for (int t = 0; r[t] >= 0; t += 3)
        triangles.push_back({r[t], r[t + 1], r[t + 2]});
    return triangles;
}

TEST(MarchingCubesTablesTest, AgreeWithThePublishedTablesWhereTheyAreQuoted)
{
    const uint16_t masks[] = {0x000, 0x109, 0x203, 0x30A};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(kMarchingCubes.edgeMask[c], masks[c]) << "case " << c;
    const struct
    {
        int cubeCase;
        std::vector<Triangle> triangles;
    } rows[] = {
        {0, {}},
        {1, {{0, 8, 3}}},
        {2, {{0, 1, 9}}},
        {3, {{1, 8, 3}, {9, 8, 1}}},
        {254, {{0, 3, 8}}},
        {255, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(canonical(row(r.cubeCase)), canonical(r.triangles)) << "case " << r.cubeCase;
}

TEST(MarchingCubesTablesTest, EveryRowUsesExactlyTheEdgesTheSurfaceCrosses)
{
    for (int c = 0; c < MarchingCubesTables::CASES; ++c) {
        uint16_t used = 0;
        const std::vector<Triangle> triangles = row(c);
        for (const Triangle& t : triangles)
            for (int e : t)
                used = uint16_t(used | (1u << e));
        EXPECT_EQ(used, kMarchingCubes.edgeMask[c]) << "case " << c;
        EXPECT_EQ(int(triangles.size()), kMarchingCubes.triangleCount[c]) << "case " << c;
        EXPECT_EQ(kMarchingCubes.triangles[c][3 * triangles.size()], -1) << "case " << c;
    }
}

} // namespace
