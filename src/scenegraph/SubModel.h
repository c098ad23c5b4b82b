#pragma once

#include "rend/Mesh.h"
#include "scenegraph/Drawable.h"

// One index bin drawn from whatever buffers are current (an enclosing Model sets them).
class SubModel : public Drawable
{
public:
    explicit SubModel(const IndexBin& bin) : m_bin(bin) {}

    void onDraw(RefPtr<Device>& device, float time) override;

    const IndexBin& getIndexBin() const { return m_bin; }

protected:
    IndexBin m_bin;
};
