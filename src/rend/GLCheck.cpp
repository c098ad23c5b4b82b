#include "rend/GLCheck.h"

#include "core/Log.h"

#include <vector>

namespace {

struct ErrorName
{
    GLenum code;
    const char* suffix;
};

constexpr ErrorName kGLErrors[] = {
    {GL_INVALID_ENUM, " : GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, " : GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, " : GL_INVALID_OPERATION"},
    {GL_STACK_OVERFLOW, " : GL_STACK_OVERFLOW"},
    {GL_STACK_UNDERFLOW, " : GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, " : GL_OUT_OF_MEMORY"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, " : GL_INVALID_FRAMEBUFFER_OPERATION"},
};

constexpr ErrorName kFramebufferErrors[] = {
    {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, " : GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
    {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, " : GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
    {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, " : GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
    {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, " : GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
    {GL_FRAMEBUFFER_UNSUPPORTED, " : GL_FRAMEBUFFER_UNSUPPORTED"},
};

template <std::size_t N>
const char* suffixFor(const ErrorName (&table)[N], GLenum code, const char* unknown)
{
    for (const ErrorName& entry : table)
        if (entry.code == code)
            return entry.suffix;
    return unknown;
}

void reportInfoLog(const std::string& location, const char* name, const std::vector<char>& text)
{
    Log::instance().writeLine(location + " : " + name + " " + text.data());
}

} // namespace

std::string FormatErrorLocation(int line, const char* file, const char* function)
{
    return std::string(file) + " " + function + "  +" + std::to_string(line);
}

void CheckGLError(const char* function, int line, const char* file)
{
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    Log::instance().writeLine(FormatErrorLocation(line, file, function) +
                              suffixFor(kGLErrors, error, " : UNKNOWN GL ERROR\n"));
}

void discardGLErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

void CheckGLErrorAt(const char* prettyFunction, int line, const char* file)
{
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    std::string function = kv::qualifiedFunctionName(prettyFunction);
    Log::instance().writeLine(FormatErrorLocation(line, file, function.c_str()) +
                              suffixFor(kGLErrors, error, " : UNKNOWN GL ERROR\n"));
}

void CheckFramebufferStatus(GLenum status, int line, const char* file)
{
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    Log::instance().writeLine(FormatErrorLocation(line, file, "Framebuffer::create") +
                              suffixFor(kFramebufferErrors, status, " : UNKNOWN FRAMEBUFFER ERROR"));
}

std::string CheckShaderError(GLuint shader, int line, const char* name, const char* file)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    CHECK_GL_ERROR();
    if (length < 2)
        return {};
    std::vector<char> text(length + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    CHECK_GL_ERROR();
    reportInfoLog(FormatErrorLocation(line, file, "Shader::compile"), name, text);
    return text.data();
}

std::string CheckObjectError(GLuint program, int line, const char* name, const char* file)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    CHECK_GL_ERROR();
    if (length < 2)
        return {};
    std::vector<char> text(length + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    CHECK_GL_ERROR();
    reportInfoLog(FormatErrorLocation(line, file, "Program::compile"), name, text);
    return text.data();
}
