#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// What linking a program reveals about its interface, by GLSL name.
struct SamplerRecord
{
    GLint unit = 0;
    GLenum type = 0;
};

// For a member of a uniform block, location holds its byte offset inside the block and
// blockIndex the block's record index.
struct UniformRecord
{
    GLint location = -1;
    GLenum baseType = 0;
    GLint components = 0;
    GLint blockIndex = -1;
    // The GLSL type (GL_FLOAT_MAT2 and GL_FLOAT_VEC4 share base type and count).
    GLenum type = 0;
};

struct AttributeRecord
{
    GLint location = -1;
    GLenum baseType = 0;
    GLint components = 0;
};

// The block's binding point, which is also its block index when the program is first
// linked; a relinked program keeps the binding points it had.
struct UniformBlockRecord
{
    GLint index = -1;
    GLint dataSize = 0;
};

// Lets the per-draw lookups take a string_view or literal without building a std::string.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
};

template <class Record>
using NameTable = std::unordered_map<std::string, Record, NameHash, std::equal_to<>>;

using SamplerTable = NameTable<SamplerRecord>;
using UniformTable = NameTable<UniformRecord>;
using AttributeTable = NameTable<AttributeRecord>;
using UniformBlockTable = NameTable<UniformBlockRecord>;
