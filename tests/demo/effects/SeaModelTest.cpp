// Which pieces of the radial sea a view draws: never one less than it sees, and the pieces
// behind the camera or above the view left out.
#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"

#include "math/Mat4.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

TEST(SeaModel, DrawsEveryPieceInViewAndLeavesOutThoseBehind)
{
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    const float inner = WaterGrid::ringRadius(WaterGrid::INNER_RINGS - 1, 1.0f, 1000.0f);
    const float outer = WaterGrid::ringRadius(WaterGrid::RINGS - 1, 1.0f, 1000.0f);
    struct Case
    {
        const char* name;
        Vec3 eye, target;
        uint32_t mustShow; // bins the view certainly holds
        uint32_t mustHide; // bins certainly out of it
    };
    const uint32_t sector = 2; // bin of sector 0; sector k is bit k + 1
    const Case cases[] = {
        // Along +x: sectors 0 and 15 ahead, sector 7 and 8 behind, the disc under the eye.
        {"low, along +x", {0, 3, 0}, {100, 3, 0}, 1u | sector | sector << 15, sector << 7 | sector << 8},
        // From the side, 90 away, towards the centre: the disc and the far side ahead. Every
        // wedge reaches in from its inner edge, so none is certainly hidden.
        {"side, to the centre", {90, 14, 0}, {0, 0, 0}, 1u | sector << 7 | sector << 8, 0u},
        {"high, looking down", {0, 200, 0}, {0, 0, 1}, 0x1ffffu, 0u},
        // Steeply up: no sea at all.
        {"at the sky", {0, 5, 0}, {0, 100, 10}, 0u, 0x1ffffu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 mvp = Mat4::perspective(45.0f, 16.0f / 9.0f, 0.5f, 1024.0f) *
                         Mat4::lookAt(c.target, Vec3(0.0f, 1.0f, 0.0f), c.eye);
        const uint32_t visible = SeaModel::visibleBins(mvp, inner, outer);
        EXPECT_EQ(visible & c.mustShow, c.mustShow);
        EXPECT_EQ(visible & c.mustHide, 0u);
        // Every vertex in view, at rest or lifted by the waves, belongs to a drawn piece.
        for (int b = 0; b < WaterGrid::BIN_COUNT; ++b) {
            if (visible >> b & 1u)
                continue;
            const size_t first = b == 0 ? 0 : WaterGrid::INNER_INDEX_COUNT + (b - 1) * size_t(WaterGrid::SECTOR_INDEX_COUNT);
            const size_t count = b == 0 ? WaterGrid::INNER_INDEX_COUNT : WaterGrid::SECTOR_INDEX_COUNT;
            for (size_t i = first; i < first + count; ++i) {
                const uint32_t v = grid.indices[i];
                for (float lift : {-0.52f, 0.0f, 0.52f}) {
                    const Vec4 p = mvp * Vec4(grid.points[2 * v], lift, grid.points[2 * v + 1], 1.0f);
                    const bool inside = p.w > 0.0f && std::abs(p.x) <= p.w && std::abs(p.y) <= p.w && std::abs(p.z) <= p.w;
                    ASSERT_FALSE(inside) << "bin " << b << " left out, vertex " << v << " in view";
                }
            }
        }
    }
}
