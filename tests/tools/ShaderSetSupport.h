#pragma once

#include <GL/glew.h>

#include <map>
#include <string>
#include <vector>

// Builds the show's GLSL programs from data/ the way the start-up does (include expansion,
// compile, link, sampler units in enumeration order, validation) and reflects what GL keeps
// active. Raw GL: the engine's program class has not landed yet.
namespace shaderset {

// Where a program's stage files live: data/shaders/<name> or data/loading/<name>.
std::string stagePath(const std::string& program, const char* extension);

// Reads a stage or include file the way the shader loader does: text, cut at the first zero byte.
// Empty when the file is missing or empty.
std::string readSource(const std::string& path);

// Expands every "#include <name>" against data/shaders/, repeating until none is left.
// On failure returns false with the reason in error. Including one file twice into the same
// stage is refused: the loader has no include guards, so that would redefine everything in it.
bool expandIncludes(const std::string& source, std::string& expanded, std::string& error);

struct Variable
{
    GLenum type = 0;
    GLint location = -1;
    GLint blockIndex = -1;
    GLint offset = -1;
};

struct Block
{
    GLint index = -1;
    GLint size = 0;
};

struct Reflection
{
    std::map<std::string, Variable> attributes;
    std::map<std::string, Variable> uniforms; // plain uniforms and block members (blockIndex >= 0)
    std::map<std::string, Variable> samplers; // location = assigned texture unit
    std::map<std::string, Block> blocks;
};

struct BuiltProgram
{
    GLuint id = 0;
    std::string error; // empty when every stage compiled cleanly, linked and validated
    Reflection reflection;
};

// Compiles the program's stages (vs, fs and, when geometry is true, gs), links, assigns sampler
// units 0, 1, 2 ... in enumeration order, binds each block to the binding point of its index,
// validates, and reflects. A non-empty compile or link log counts as an error: the start-up
// log shows warnings, and a clean set shows none.
BuiltProgram buildProgram(const std::string& name, bool geometry);

// Recognised sampler types, by the numeric ranges the program reflection uses.
bool isRecognisedSamplerType(GLenum type);
bool isSamplerLikeType(GLenum type);

const char* typeName(GLenum type);

} // namespace shaderset
