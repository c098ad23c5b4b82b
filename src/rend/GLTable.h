#pragma once

#include "core/Assert.h"

#include <GL/glew.h>
#include <array>
#include <cstddef>
#include <cstdint>

// Maps one of the engine's small state indices to its GL value; an index outside the
// table is a broken invariant, never an out-of-bounds read.
template <std::size_t N>
GLenum lookupGLValue(const std::array<GLenum, N>& table, int32_t index)
{
    ASSERT(index >= 0 && static_cast<std::size_t>(index) < N,
           "the value is outside its table: pass one of the enum's values");
    return table[static_cast<std::size_t>(index)];
}
