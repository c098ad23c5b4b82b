#pragma once

#include "rend/Mesh.h"
#include "scenegraph/Drawable.h"

#include <cstdint>

// One index bin drawn many times in one call; the program tells the instances apart.
class InstancedSubModel : public Drawable
{
public:
    explicit InstancedSubModel(const IndexBin& bin) : m_bin(bin) {}

    void onDraw(RefPtr<Device>& device, float time) override;

    const IndexBin& getIndexBin() const { return m_bin; }

    // The part may change it between frames.
    int32_t m_instanceCount = 128;

private:
    IndexBin m_bin;
};
