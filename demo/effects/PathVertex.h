#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "core/RefPtr.h"
#include "rend/VertexBuffer.h"

// One vertex of the meshes grown along paths (pipes, ribbons, creature strips), written into
// their vertex buffers as it is.
struct PathVertex
{
    Vec3 position;
    Vec3 normal;
    Vec2 texCoord;
};
static_assert(sizeof(PathVertex) == 32, "the path meshes' vertex layout is 32 bytes");

// A vertex buffer with the PathVertex layout ("POSITION", "NORMAL", "TEXCOORD"), created on
// the GPU but not yet sized.
RefPtr<VertexBuffer> createPathVertexBuffer();
