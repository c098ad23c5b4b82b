/*
 * Creates a vertex buffer whose attribute offsets are taken from the PathVertex struct itself; the
 * caller still has to bind it and supply the data.
 */
#include "effects/PathVertex.h"

#include "formats/VertexSemantic.h"

#include <cstddef>

RefPtr<VertexBuffer> createPathVertexBuffer()
{
    RefPtr<VertexBuffer> buffer = new VertexBuffer();
    buffer->setStride(sizeof(PathVertex));
    buffer->addAttribute(VS_POSITION, offsetof(PathVertex, position), 3);
    buffer->addAttribute(VS_NORMAL, offsetof(PathVertex, normal), 3);
    buffer->addAttribute(VS_TEXCOORD, offsetof(PathVertex, texCoord), 2);
    buffer->create();
    return buffer;
}
