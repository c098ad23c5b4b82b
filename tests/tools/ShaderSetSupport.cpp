#include "ShaderSetSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace shaderset {

namespace {

const std::string kDataDir = std::string(KV_SOURCE_DIR) + "/data/";

std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::string log(static_cast<size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

bool compileStage(GLuint program, GLenum stage, const std::string& path, std::string& error)
{
    std::string source = readSource(path);
    if (source.empty()) {
        error = "Unable to open shader: " + path;
        return false;
    }
    std::string expanded;
    if (!expandIncludes(source, expanded, error)) {
        error = path + ": " + error;
        return false;
    }
    GLuint shader = glCreateShader(stage);
    const char* text = expanded.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    std::string log = infoLog(shader, false);
    if (!ok || !log.empty()) {
        error = path + (ok ? " compiled with messages:\n" : " failed to compile:\n") + log;
        glDeleteShader(shader);
        return false;
    }
    glAttachShader(program, shader);
    glDeleteShader(shader); // stays alive while attached
    return true;
}

std::string activeName(GLuint program, GLuint index, GLenum kind, GLint& size, GLenum& type)
{
    GLchar name[256] = {};
    GLsizei length = 0;
    if (kind == GL_ACTIVE_ATTRIBUTES)
        glGetActiveAttrib(program, index, sizeof(name), &length, &size, &type, name);
    else
        glGetActiveUniform(program, index, sizeof(name), &length, &size, &type, name);
    return std::string(name, static_cast<size_t>(length));
}

void reflect(GLuint program, Reflection& out)
{
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        std::string name = activeName(program, static_cast<GLuint>(i), GL_ACTIVE_ATTRIBUTES, size, type);
        if (name.compare(0, 3, "gl_") == 0)
            continue;
        Variable v;
        v.type = type;
        v.location = glGetAttribLocation(program, name.c_str());
        out.attributes[name] = v;
    }

    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLuint index = static_cast<GLuint>(i);
        std::string name = activeName(program, index, GL_ACTIVE_UNIFORMS, size, type);
        Variable v;
        v.type = type;
        v.location = glGetUniformLocation(program, name.c_str());
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &v.blockIndex);
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &v.offset);
        if (isSamplerLikeType(type))
            out.samplers[name] = v;
        else
            out.uniforms[name] = v;
    }

    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLchar name[256] = {};
        GLsizei length = 0;
        glGetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name), &length, name);
        Block b;
        b.index = i;
        glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &b.size);
        out.blocks[std::string(name, static_cast<size_t>(length))] = b;
    }
}

// Units in enumeration order, as the program's reflection hands them out.
void assignSamplerUnits(GLuint program, Reflection& reflection)
{
    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    GLint unit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        std::string name = activeName(program, static_cast<GLuint>(i), GL_ACTIVE_UNIFORMS, size, type);
        if (!isRecognisedSamplerType(type))
            continue;
        GLint location = glGetUniformLocation(program, name.c_str());
        glUniform1i(location, unit);
        reflection.samplers[name].location = unit;
        ++unit;
    }
    for (auto& [name, block] : reflection.blocks)
        glUniformBlockBinding(program, static_cast<GLuint>(block.index), static_cast<GLuint>(block.index));
    glUseProgram(0);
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
    std::set<std::string> seen;
    for (;;) {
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
    built.id = glCreateProgram();
    if (!compileStage(built.id, GL_VERTEX_SHADER, stagePath(name, "vs"), built.error)
        || !compileStage(built.id, GL_FRAGMENT_SHADER, stagePath(name, "fs"), built.error)
        || (geometry && !compileStage(built.id, GL_GEOMETRY_SHADER, stagePath(name, "gs"), built.error)))
        return built;

    glLinkProgram(built.id);
    GLint ok = GL_FALSE;
    glGetProgramiv(built.id, GL_LINK_STATUS, &ok);
    std::string log = infoLog(built.id, true);
    if (!ok || !log.empty()) {
        built.error = name + (ok ? " linked with messages:\n" : " failed to link:\n") + log;
        return built;
    }
    reflect(built.id, built.reflection);
    assignSamplerUnits(built.id, built.reflection);

    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glValidateProgram(built.id);
    glGetProgramiv(built.id, GL_VALIDATE_STATUS, &ok);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    if (!ok)
        built.error = name + " failed to validate:\n" + infoLog(built.id, true);
    return built;
}

bool isRecognisedSamplerType(GLenum type)
{
    return (type >= GL_SAMPLER_1D && type <= GL_SAMPLER_2D_RECT_SHADOW)
        || (type >= GL_SAMPLER_BUFFER && type <= GL_UNSIGNED_INT_SAMPLER_BUFFER);
}

bool isSamplerLikeType(GLenum type)
{
    switch (type) {
    case GL_FLOAT: case GL_FLOAT_VEC2: case GL_FLOAT_VEC3: case GL_FLOAT_VEC4:
    case GL_FLOAT_MAT2: case GL_FLOAT_MAT3: case GL_FLOAT_MAT4:
    case GL_INT: case GL_INT_VEC2: case GL_INT_VEC3: case GL_INT_VEC4:
    case GL_UNSIGNED_INT: case GL_UNSIGNED_INT_VEC2: case GL_UNSIGNED_INT_VEC3: case GL_UNSIGNED_INT_VEC4:
    case GL_BOOL: case GL_BOOL_VEC2: case GL_BOOL_VEC3: case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2x3: case GL_FLOAT_MAT2x4: case GL_FLOAT_MAT3x2: case GL_FLOAT_MAT3x4:
    case GL_FLOAT_MAT4x2: case GL_FLOAT_MAT4x3:
        return false;
    default:
        return true;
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
    case GL_INT: return "int";
    case GL_UNSIGNED_INT: return "uint";
    case GL_UNSIGNED_INT_VEC2: return "uvec2";
    case GL_UNSIGNED_INT_VEC3: return "uvec3";
    case GL_UNSIGNED_INT_VEC4: return "uvec4";
    case GL_BOOL: return "bool";
    case GL_SAMPLER_1D: return "sampler1D";
    case GL_SAMPLER_2D: return "sampler2D";
    case GL_SAMPLER_3D: return "sampler3D";
    case GL_SAMPLER_CUBE: return "samplerCube";
    case GL_SAMPLER_2D_SHADOW: return "sampler2DShadow";
    case GL_SAMPLER_BUFFER: return "samplerBuffer";
    case GL_SAMPLER_2D_ARRAY: return "sampler2DArray";
    default: return "other";
    }
}

} // namespace shaderset
