#pragma once

#include "core/Object.h"

#include <GL/glew.h>
#include <string>

// One GLSL stage with its source text. Compiled on first use by a program and
// shared by every program that links it.
class Shader : public Object
{
public:
    enum Stage
    {
        STAGE_VERTEX = 0,
        STAGE_FRAGMENT = 1,
        STAGE_GEOMETRY = 2,
        STAGE_COUNT = 3
    };

    explicit Shader(int stage);
    ~Shader() override;

    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setSource(const std::string& source) { m_source = source; }
    const std::string& getSource() const { return m_source; }
    int getStage() const { return m_stage; }
    GLenum getNativeStage() const;
    // 0 until compiled, and again after a failed compile.
    GLuint getID() const { return m_ID; }

    // Compiles the source; the information log is reported on success (warnings) and failure.
    // A shader that is already compiled is left as it is.
    [[nodiscard]] bool compile();
    // What the compiler said the last time this shader was compiled ("" when nothing).
    const std::string& getInfoLog() const { return m_infoLog; }

private:
    std::string m_name;
    std::string m_infoLog;
    std::string m_source;
    int m_stage;
    GLuint m_ID = 0;
};
