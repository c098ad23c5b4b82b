#pragma once

#include "effects/CubeGrid.h"
#include "core/RefPtr.h"
#include "scenegraph/Drawable.h"

// Draws the triangles of a cube grid's last polygonize.
class DrawableCubeGrid : public Drawable
{
public:
    explicit DrawableCubeGrid(const RefPtr<CubeGrid>& cubeGrid) : m_cubeGrid(cubeGrid) {}

    void onDraw(RefPtr<Device>& device, float time) override;

    const RefPtr<CubeGrid>& getCubeGrid() const { return m_cubeGrid; }

private:
    RefPtr<CubeGrid> m_cubeGrid;
};
