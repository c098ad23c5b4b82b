#include "rend/PrimitiveType.h"

#include "core/Assert.h"

namespace {

// Quads and polygons exist only in compatibility contexts; the core profile rejects them when drawn.
constexpr GLenum kNativePrimitiveTypes[PT_MAX_PRIMITIVE_TYPES] = {
    GL_POINTS,
    GL_LINES,
    GL_LINE_LOOP,
    GL_LINE_STRIP,
    GL_TRIANGLES,
    GL_TRIANGLE_STRIP,
    GL_TRIANGLE_FAN,
    GL_QUADS,
    GL_QUAD_STRIP,
    GL_POLYGON,
    GL_LINES_ADJACENCY,
    GL_LINE_STRIP_ADJACENCY,
    GL_TRIANGLES_ADJACENCY,
    GL_TRIANGLE_STRIP_ADJACENCY,
};

} // namespace

GLenum getNativePrimitiveType(int type)
{
    ASSERT(type >= 0, "pass a PT_ primitive type");
    ASSERT(type < PT_MAX_PRIMITIVE_TYPES, "pass a PT_ primitive type");
    return kNativePrimitiveTypes[type];
}
