#pragma once

#include <GL/glew.h>

// Primitive types as stored in index bins; each index is the GL mode of the same number.
enum PrimitiveType
{
    PT_POINTS = 0,
    PT_LINES = 1,
    PT_LINE_LOOP = 2,
    PT_LINE_STRIP = 3,
    PT_TRIANGLES = 4,
    PT_TRIANGLE_STRIP = 5,
    PT_TRIANGLE_FAN = 6,
    PT_QUADS = 7,
    PT_QUAD_STRIP = 8,
    PT_POLYGON = 9,
    PT_LINES_ADJACENCY = 10,
    PT_LINE_STRIP_ADJACENCY = 11,
    PT_TRIANGLES_ADJACENCY = 12,
    PT_TRIANGLE_STRIP_ADJACENCY = 13,
    PT_MAX_PRIMITIVE_TYPES = 14
};

// The GL mode for a primitive type; 14 or more (or below 0) stops the program.
GLenum getNativePrimitiveType(int type);
