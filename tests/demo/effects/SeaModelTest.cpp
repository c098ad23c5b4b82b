// Which pieces of the radial sea a view draws: never one less than it sees, and the pieces
// behind the camera or above the view left out.
#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"

#include "math/Mat4.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

using Bins = SeaModel::Bins;

// The given bands of the given sectors.
Bins pieces(std::initializer_list<int> sectors, std::initializer_list<int> bands)
{
    Bins bins;
    for (int sector : sectors)
        for (int band : bands)
            bins.set(size_t(WaterGrid::bin(sector, band)));
    return bins;
}

Bins allSectors(std::initializer_list<int> bands)
{
    Bins bins;
    for (int sector = 0; sector < WaterGrid::SECTORS; ++sector)
        bins |= pieces({sector}, bands);
    return bins;
}

} // namespace

TEST(SeaModel, DrawsEveryPieceInViewAndLeavesOutThoseBehind)
{
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    const SeaModel::BandRadii radii = SeaModel::bandRadii(1.0f, 1000.0f);
    Bins fan;
    fan.set(0);
    struct Case
    {
        const char* name;
        Vec3 eye, target;
        Bins mustShow; // bins the view certainly holds
        Bins mustHide; // bins certainly out of it
    };
    const Case cases[] = {
        // Along +x: sectors 0 and 31 ahead beyond the first band, sectors 15 and 16 behind.
        {"low, along +x", {0, 3, 0}, {100, 3, 0}, pieces({0, 31}, {1, 2, 3, 4}), pieces({15, 16}, {0, 1, 2, 3, 4})},
        // From the side, 90 away, towards the centre: the centre and the far side ahead. Every
        // piece next to the centre reaches in, so none is certainly hidden there.
        {"side, to the centre", {90, 14, 0}, {0, 0, 0}, fan | pieces({15, 16}, {1}), Bins()},
        // Straight down from high up: the middle all round, none of the outermost band.
        {"high, looking down", {0, 200, 0}, {0, 0, 1}, fan | allSectors({0, 1}), allSectors({4})},
        // Steeply up: no sea at all.
        {"at the sky", {0, 5, 0}, {0, 100, 10}, Bins(), ~Bins()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 mvp = Mat4::perspective(45.0f, 16.0f / 9.0f, 0.5f, 1024.0f) *
                         Mat4::lookAt(c.target, Vec3(0.0f, 1.0f, 0.0f), c.eye);
        const Bins visible = SeaModel::visibleBins(mvp, radii);
        EXPECT_EQ(visible & c.mustShow, c.mustShow);
        EXPECT_EQ(visible & c.mustHide, Bins());
        EXPECT_LT(visible.count(), size_t(WaterGrid::BIN_COUNT)) << "something is always left out";
        // Every vertex in view, at rest or lifted by the waves, belongs to a drawn piece.
        for (int b = 0; b < WaterGrid::BIN_COUNT; ++b) {
            if (visible[size_t(b)])
                continue;
            const int first = grid.binFirst[size_t(b)];
            for (int i = first; i < first + grid.binCount[size_t(b)]; ++i) {
                const uint32_t v = grid.indices[size_t(i)];
                for (float lift : {-0.52f, 0.0f, 0.52f}) {
                    const Vec4 p = mvp * Vec4(grid.points[2 * v], lift, grid.points[2 * v + 1], 1.0f);
                    const bool inside = p.w > 0.0f && std::abs(p.x) <= p.w && std::abs(p.y) <= p.w && std::abs(p.z) <= p.w;
                    ASSERT_FALSE(inside) << "bin " << b << " left out, vertex " << v << " in view";
                }
            }
        }
    }
}
