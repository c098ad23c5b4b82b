#pragma once

#include "effects/WaterMesh.h"

#include "core/RefPtr.h"
#include "math/Mat4.h"
#include "rend/Mesh.h"
#include "scenegraph/Drawable.h"

#include <cstdint>

// The radial sea, drawn by bin: the inner disc and those wedges of the grid that reach into
// the view, neighbours in one call. The sea programs declare "ModelViewProjectionMatrix", so
// the device holds the sea's own matrix when it is drawn.
class SeaModel : public Drawable
{
public:
    // The mesh as createWaterMesh makes it (WaterGrid::BIN_COUNT bins); the radii of its ring
    // WaterGrid::INNER_RINGS - 1, where the wedges start, and of its last ring.
    SeaModel(const RefPtr<Mesh>& mesh, float innerRadius, float outerRadius);

    void onDraw(RefPtr<Device>& device, float time) override;

    // Bit b set when bin b of the grid (0 the inner disc, 1 + k sector k) may show through
    // the clip volume of modelViewProjection (model space: the grid in the x/z plane). The
    // pieces are taken as high and as wide as the waves can lift and push them.
    static uint32_t visibleBins(const Mat4& modelViewProjection, float innerRadius, float outerRadius);

    // Waves of every part's sea stay within this of the rest plane, up and sideways (their
    // amplitudes add up to 0.52 at most).
    static constexpr float WAVE_REACH = 1.0f;

private:
    RefPtr<Mesh> m_mesh;
    float m_innerRadius;
    float m_outerRadius;
};

// The shared radial sea (radialWaterMesh) as a model.
RefPtr<SeaModel> radialSeaModel(const RefPtr<Mesh>& mesh);
