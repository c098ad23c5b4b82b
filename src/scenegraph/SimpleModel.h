#pragma once

#include "rend/Mesh.h"
#include "core/RefPtr.h"
#include "scenegraph/Drawable.h"

#include <cstdint>

// A whole mesh in one drawable: all its bins, or only one of them.
class SimpleModel : public Drawable
{
public:
    // `indexBinIndex` below 0 draws every bin; without indices every bin is drawn as arrays.
    SimpleModel(const RefPtr<Mesh>& mesh, bool indexed, int32_t indexBinIndex);

    void onDraw(RefPtr<Device>& device, float time) override;

    const RefPtr<Mesh>& getMesh() const { return m_mesh; }

private:
    RefPtr<Mesh> m_mesh;
    bool m_indexed;
    int32_t m_indexBinIndex;
};
