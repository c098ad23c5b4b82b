/*
 * Turns a program name into a linked engine Program for the tests. Each stage file is read as
 * text, its includes are spliced in and the result becomes a Shader; buildProgram hands the stages
 * to a Program and compiles it while a LogCapture listens. Failures travel as text in an error
 * string, and the first one keeps the remaining stages from loading. The lookups at the end
 * translate between the engine's base type with component count, the GL type enums and their GLSL
 * spelling.
 */
#include "ShaderSetSupport.h"

#include "support/LogCapture.h"

#include <fstream>
#include <iterator>
#include <set>

namespace shaderset {

namespace {

const std::string kDataDir = std::string(KV_SOURCE_DIR) + "/data/";

RefPtr<Shader> loadStage(int stage, const std::string& path, std::string& error)
{
    std::string source = readSource(path);
    if (source.empty()) {
        error = "Unable to open shader: " + path;
        return {};
    }
    std::string expanded;
    if (!expandIncludes(source, expanded, error)) {
        // expandIncludes does not know which stage it works on, so the path is put in front of its
        // reason.
        error = path + ": " + error;
        return {};
    }
    RefPtr<Shader> shader(new Shader(stage));
    shader->setName(path);
    shader->setSource(expanded);
    return shader;
}

} // namespace

std::string stagePath(const std::string& program, const char* extension)
{
    if (program == "loading")
        return kDataDir + "loading/loading." + extension;
    return kDataDir + "shaders/" + program + "." + extension;
}

std::string readSource(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return {};
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

bool expandIncludes(const std::string& source, std::string& expanded, std::string& error)
{
    static const std::string kDirective = "#include <";
    expanded = source;
    // Names already spliced in, at whatever depth. As a second use is refused, a file that
    // includes itself, directly or through another, ends in an error instead of growing the text
    // forever.
    std::set<std::string> seen;
    for (;;) {
        // The search starts from the top after each replacement, so directives brought in by an
        // include are found too. It is a plain text search: a directive inside a comment is
        // expanded as well.
        size_t start = expanded.find(kDirective);
        if (start == std::string::npos)
            return true;
        size_t nameStart = start + kDirective.size();
        size_t end = expanded.find('>', nameStart);
        if (end == std::string::npos) {
            error = "\"#include <\" without \">\"";
            return false;
        }
        std::string name = expanded.substr(nameStart, end - nameStart);
        if (!seen.insert(name).second) {
            error = "include " + name + " expanded twice into one stage";
            return false;
        }
        std::string path = kDataDir + "shaders/" + name;
        std::string text = readSource(path);
        if (text.empty()) {
            error = "Unable to open shader include: " + path;
            return false;
        }
        expanded.replace(start, end + 1 - start, text);
    }
}

BuiltProgram buildProgram(const std::string& name, bool geometry)
{
    BuiltProgram built;
    RefPtr<Shader> vertex = loadStage(Shader::STAGE_VERTEX, stagePath(name, "vs"), built.error);
    RefPtr<Shader> fragment;
    RefPtr<Shader> geometryStage;
    if (vertex)
        fragment = loadStage(Shader::STAGE_FRAGMENT, stagePath(name, "fs"), built.error);
    if (fragment && geometry)
        geometryStage = loadStage(Shader::STAGE_GEOMETRY, stagePath(name, "gs"), built.error);
    if (!vertex || !fragment || (geometry && !geometryStage))
        return built;

    // From here on the program is set even when compile() fails, so callers must judge success by
    // the error text.
    built.program = new Program();
    built.program->setName(name);
    built.program->setVertexShader(vertex);
    built.program->setFragmentShader(fragment);
    if (geometryStage)
        built.program->setGeometryShader(geometryStage);
    LogCapture log;
    bool ok = built.program->compile();
    built.id = built.program->getID();
    std::string logged = log.text();
    if (!ok)
        built.error = name + " did not build:\n" + logged;
    else if (!logged.empty())
        built.error = name + " built with messages:\n" + logged;
    return built;
}

// Gives 0 for whatever it cannot map: 9 floats become GL_FLOAT_MAT3, while 5 floats or a non-float
// base type give 0, which typeName words as "another type".
GLenum glslType(GLenum baseType, GLint components)
{
    if (baseType != GL_FLOAT)
        return 0;
    switch (components) {
    case 1: return GL_FLOAT;
    case 2: return GL_FLOAT_VEC2;
    case 3: return GL_FLOAT_VEC3;
    case 4: return GL_FLOAT_VEC4;
    case 9: return GL_FLOAT_MAT3;
    case 16: return GL_FLOAT_MAT4;
    default: return 0;
    }
}

const char* typeName(GLenum type)
{
    switch (type) {
    case GL_FLOAT: return "float";
    case GL_FLOAT_VEC2: return "vec2";
    case GL_FLOAT_VEC3: return "vec3";
    case GL_FLOAT_VEC4: return "vec4";
    case GL_FLOAT_MAT3: return "mat3";
    case GL_FLOAT_MAT4: return "mat4";
    case GL_UNSIGNED_INT_VEC2: return "uvec2";
    case GL_UNSIGNED_INT_VEC3: return "uvec3";
    case GL_UNSIGNED_INT_VEC4: return "uvec4";
    case GL_SAMPLER_1D: return "sampler1D";
    case GL_SAMPLER_2D: return "sampler2D";
    case GL_SAMPLER_3D: return "sampler3D";
    case GL_SAMPLER_CUBE: return "samplerCube";
    case GL_SAMPLER_2D_SHADOW: return "sampler2DShadow";
    case GL_SAMPLER_BUFFER: return "samplerBuffer";
    default: return "another type";
    }
}

} // namespace shaderset
