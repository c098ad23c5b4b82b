#pragma once

#include <GL/glew.h>

#include <ostream>
#include <string>
#include <vector>

// What the show's code sets, binds or asserts on each of its 61 programs: the names must be
// active in the linked program, with the GLSL type the code writes.
namespace shaderset {

// The vertex buffer a program is drawn with fixes the type of every attribute it may declare.
enum class VertexSource
{
    None,      // the loading screen: one point, no buffer
    Mesh,      // .rmsh: vec3 POSITION, vec3 NORMAL, vec4 TANGENT, vec2 TEXCOORD
    Particle,  // 48-byte particles: four vec3 (POSITION, NORMAL, COLOR, TANGENT)
    Quad,      // full-screen unit square: vec2 POSITION
    LensFlare, // vec2 POSITION, vec2 TEXCOORD, vec3 COLOR
    Strip,     // pipes, ribbons, creatures: vec3 POSITION, vec3 NORMAL, vec2 TEXCOORD
    CubeGrid,  // metaball surface: vec3 POSITION, vec3 NORMAL
    Sea,       // radial sea mesh: vec2 POSITION
    Text,      // unused text program: vec2 POSITION, vec2 TEXCOORD
};

enum Blocks : unsigned
{
    kNoBlock = 0,
    kAtmosphere = 1,
    kGerstner = 2,
};

struct Named
{
    const char* name;
    GLenum type;
};

struct ProgramInterface
{
    const char* name;
    bool geometry;
    VertexSource source;
    std::vector<const char*> attributes; // must be active
    std::vector<Named> samplers;         // must be active with this type
    std::vector<Named> uniforms;         // must be active, outside any block, with this type
    unsigned blocks;                     // exactly these blocks, every member active
    std::vector<const char*> forbiddenSamplers = {}; // must not be active
};

// Test output names a program by its name.
inline void PrintTo(const ProgramInterface& p, std::ostream* os) { *os << p.name; }

// The 61 programs: both preload lists in load order, then "loading".
const std::vector<ProgramInterface>& programInterfaces();

// Attribute types a vertex source supplies; 0 when it has no such attribute.
GLenum attributeType(VertexSource source, const std::string& name);

} // namespace shaderset
