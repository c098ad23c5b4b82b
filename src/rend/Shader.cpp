/*
 * Owns one GL shader object from a successful compile until destruction. A nonzero m_ID means
 * compiled, and both compile() and the destructor decide by it.
 */
#include "rend/Shader.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

namespace {

// Indexed by Shader::Stage, so the order must match that enum.
constexpr GLenum kNativeStages[Shader::STAGE_COUNT] = {
    GL_VERTEX_SHADER,
    GL_FRAGMENT_SHADER,
    GL_GEOMETRY_SHADER,
};

} // namespace

Shader::Shader(int stage) : m_stage(stage)
{
    ASSERT(stage >= 0 && stage < STAGE_COUNT, "pass one of the Shader::STAGE_ values");
}

Shader::~Shader()
{
    if (m_ID != 0) {
        glDeleteShader(m_ID);
        CHECK_GL_ERROR();
    }
}

GLenum Shader::getNativeStage() const
{
    return kNativeStages[m_stage];
}

bool Shader::compile()
{
    // Source set after a successful compile is therefore not picked up by calling this again.
    if (m_ID != 0)
        return true;
    m_ID = glCreateShader(getNativeStage());
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no shader name: compile() needs a current GL context");

    const GLchar* source = m_source.c_str();
    // The null length array makes GL read the source up to its terminating zero.
    glShaderSource(m_ID, 1, &source, nullptr);
    CHECK_GL_ERROR();
    glCompileShader(m_ID);
    CHECK_GL_ERROR();

    GLint status = GL_FALSE;
    glGetShaderiv(m_ID, GL_COMPILE_STATUS, &status);
    CHECK_GL_ERROR();
    // The log has to be read before a failed shader is deleted, since it goes with the GL object.
    m_infoLog = CheckShaderError(m_ID, __LINE__, m_name.c_str());
    if (status != GL_TRUE) {
        glDeleteShader(m_ID);
        CHECK_GL_ERROR();
        // Back to 0, so that a later call compiles again and the destructor has nothing to delete.
        m_ID = 0;
        return false;
    }
    return true;
}
