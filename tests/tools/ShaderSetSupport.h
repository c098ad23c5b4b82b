#pragma once

#include "rend/Program.h"
#include "core/RefPtr.h"

#include <GL/glew.h>

#include <string>

// Builds the show's GLSL programs from data/ the way the start-up does: the stage files with
// their includes expanded, compiled, linked, reflected and validated by the engine's Program.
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

struct BuiltProgram
{
    RefPtr<Program> program; // null when a stage file could not be read or expanded
    GLuint id = 0;
    std::string error; // empty when every stage compiled cleanly, linked and validated
};

// Reads the stages (vs, fs and, when geometry is true, gs), expands their includes and has the
// engine compile, link, reflect and validate them. Anything the engine logs on the way
// (compiler warnings, "found missing uniform", GL errors) counts as an error: a clean set
// leaves the start-up log quiet.
BuiltProgram buildProgram(const std::string& name, bool geometry);

// GLSL type of a reflected uniform or attribute (base type and component count), for messages.
GLenum glslType(GLenum baseType, GLint components);
const char* typeName(GLenum type);

} // namespace shaderset
