// Which pieces of the radial sea a view draws: never one less than it sees, and the pieces
// behind the camera or above the view left out.
#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"

#include "math/Mat4.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

using Bins = SeaModel::Bins;

constexpr int LAST_BAND = WaterGrid::BANDS - 1;

// The bands firstBand to lastBand of the given sectors.
Bins pieces(std::initializer_list<int> sectors, int firstBand, int lastBand)
{
    Bins bins;
    for (int sector : sectors)
        for (int band = firstBand; band <= lastBand; ++band)
            bins.set(size_t(WaterGrid::bin(sector, band)));
    return bins;
}

Bins allSectors(int firstBand, int lastBand)
{
    Bins bins;
    for (int sector = 0; sector < WaterGrid::SECTORS; ++sector)
        bins |= pieces({sector}, firstBand, lastBand);
    return bins;
}

// The band holding rest radius r of the radial sea.
int bandAt(const SeaModel::BandRadii& radii, float r)
{
    int band = 0;
    while (band < LAST_BAND && radii[size_t(band) + 1] <= r)
        ++band;
    return band;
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
        {"low, along +x", {0, 3, 0}, {100, 3, 0}, pieces({0, 31}, 1, LAST_BAND), pieces({15, 16}, 0, LAST_BAND)},
        // From the side, 90 away, towards the centre: the centre and the far side ahead. Every
        // piece next to the centre reaches in, so none is certainly hidden there.
        {"side, to the centre", {90, 14, 0}, {0, 0, 0}, fan | pieces({15, 16}, 1, 1), Bins()},
        // Straight down from high up: the middle all round, none of the outermost band.
        {"high, looking down", {0, 200, 0}, {0, 0, 1}, fan | allSectors(0, 1), allSectors(LAST_BAND, LAST_BAND)},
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

// The pieces a shadowed sea draws with the plain program: those that the shadow map's square
// cannot reach, waves and all, and all the others with the shadowed one.
TEST(SeaModel, SplitsThePiecesAtTheShadowMapsSquare)
{
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    const SeaModel::BandRadii radii = SeaModel::bandRadii(1.0f, 1000.0f);
    Mat4 bias = Mat4::scaling(Vec3(0.5f, 0.5f, 0.5f));
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    struct Case
    {
        const char* name;
        Vec3 eye, target;
        Vec3 underMap;  // a point of the sea the map sees
        Vec3 clearOfIt; // one it does not
    };
    const Case cases[] = {
        {"down on a point off the centre", {60, 100, 5}, {60, 0, 4}, {60, 0, 5}, {-300, 0, 40}},
        {"slanted, from the sun's side", {-40, 120, -90}, {30, 0, 10}, {30, 0, 10}, {400, 0, -400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 map = bias * Mat4::perspective(45.0f, 1.0f, 1.0f, 256.0f) *
                         Mat4::lookAt(c.target, Vec3(0.0f, 1.0f, 0.0f), c.eye);
        const Bins touching = SeaModel::binsTouchingMap(map, radii);
        auto binOf = [&](const Vec3& p) {
            const float angle = std::atan2(p.z, p.x);
            const int sector = int(std::floor((angle < 0.0f ? angle + 6.2831853f : angle) / 6.2831853f * WaterGrid::SECTORS));
            return WaterGrid::bin(sector % WaterGrid::SECTORS, bandAt(radii, std::hypot(p.x, p.z)));
        };
        EXPECT_TRUE(touching[size_t(binOf(c.underMap))]);
        EXPECT_FALSE(touching[size_t(binOf(c.clearOfIt))]);
        // No vertex of a piece left to the plain program, lifted or pushed by the waves, falls
        // inside the square.
        for (int b = 0; b < WaterGrid::BIN_COUNT; ++b) {
            if (touching[size_t(b)])
                continue;
            const int first = grid.binFirst[size_t(b)];
            for (int i = first; i < first + grid.binCount[size_t(b)]; ++i) {
                const uint32_t v = grid.indices[size_t(i)];
                for (float dx : {-0.52f, 0.52f})
                    for (float lift : {-0.52f, 0.52f}) {
                        const Vec4 p = map * Vec4(grid.points[2 * v] + dx, lift, grid.points[2 * v + 1] - dx, 1.0f);
                        const bool inside = p.w > 1e-6f && p.x >= 0.0f && p.x <= p.w && p.y >= 0.0f && p.y <= p.w;
                        ASSERT_FALSE(inside) << "bin " << b << " left to the plain sea, vertex " << v << " under the map";
                    }
            }
        }
    }
}
