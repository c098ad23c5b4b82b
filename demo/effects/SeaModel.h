#pragma once

#include "effects/WaterMesh.h"

#include "core/RefPtr.h"
#include "math/Mat4.h"
#include "rend/Mesh.h"
#include "scenegraph/Drawable.h"

#include <array>
#include <bitset>
#include <cstdint>

// The radial sea, drawn by bin: the fan and those pieces of the grid (a band of rings in a
// sector) that reach into the view, neighbours in one call. The sea programs declare
// "ModelViewProjectionMatrix", so the device holds the sea's own matrix when it is drawn.
//
// A shadowed sea can be split in two: the pieces that may reach into the shadow map's square
// drawn by the shadowed program, the others by the plain one. Outside the square the shadowed
// program finds no shadow and no glowing cracks, so the picture is the same, and the
// rasterizer, which runs every branch of a shader for every pixel, skips the map's fetches
// there.
class SeaModel : public Drawable
{
public:
    // Radii of the rings WaterGrid::BAND_RINGS, where the bands start and end.
    using BandRadii = std::array<float, WaterGrid::BANDS + 1>;
    // Bit b for bin b of the grid.
    using Bins = std::bitset<WaterGrid::BIN_COUNT>;
    // Which pieces in view this model draws: all, those that may reach into the shadow map
    // (the device's "TextureMatrix"), or those clear of it.
    enum class ShadowMapSide
    {
        ALL,
        TOUCHING,
        CLEAR
    };

    // The band radii of the grid createWaterMesh(minRadius, maxRadius) makes.
    static BandRadii bandRadii(float minRadius, float maxRadius);

    // The mesh as createWaterMesh makes it (WaterGrid::BIN_COUNT bins) and its band radii.
    SeaModel(const RefPtr<Mesh>& mesh, const BandRadii& radii, ShadowMapSide side = ShadowMapSide::ALL);

    void onDraw(RefPtr<Device>& device, float time) override;

    // The bins that may show through the clip volume of modelViewProjection (model space: the
    // grid in the x/z plane). The pieces are taken as high and as wide as the waves can lift
    // and push them.
    static Bins visibleBins(const Mat4& modelViewProjection, const BandRadii& radii);
    // The bins that may reach into the square of the shadow map that modelToMap maps the grid
    // to (map coordinates x and y from 0 to 1 after the division by w, as the shadow lookup
    // takes them), with the same allowance for the waves.
    static Bins binsTouchingMap(const Mat4& modelToMap, const BandRadii& radii);

    // Waves of every part's sea stay within this of the rest plane, up and sideways (their
    // amplitudes add up to 0.52 at most).
    static constexpr float WAVE_REACH = 1.0f;

private:
    RefPtr<Mesh> m_mesh;
    BandRadii m_radii;
    ShadowMapSide m_side;
};

// The shared radial sea (radialWaterMesh) as a model.
RefPtr<SeaModel> radialSeaModel(const RefPtr<Mesh>& mesh, SeaModel::ShadowMapSide side = SeaModel::ShadowMapSide::ALL);
