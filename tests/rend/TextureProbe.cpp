/*
 * Builds a short-lived GLSL program per call and runs it over one viewport-covering triangle, so
 * tests can turn shader results into floats or fill a framebuffer. The drawing helpers share the
 * same vertex stage and differ only in the fragment source they hand to compileProgram. Probing
 * needs the caller's texture bound on unit 0 beforehand and puts the framebuffer bindings and
 * active unit back afterwards. Shader and GL errors surface as non-fatal test failures, so a
 * caller still gets its result back.
 */
#include "TextureProbe.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Vertex IDs 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3): one oversized triangle that clips to
// the whole viewport without any vertex buffer.
const char* kFullScreenVertex = R"(#version 330 core
uniform float depth;
void main()
{
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, depth, 1.0);
}
)";

GLuint compileProgram(const std::string& fragment)
{
    // The failure is non-fatal and the shader is returned anyway; the log carries the source
    // because callers assemble it from pieces.
    auto stage = [](GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            ADD_FAILURE() << "probe shader does not compile:\n" << source << "\n" << log;
        }
        return shader;
    };
    GLuint program = glCreateProgram();
    GLuint vs = stage(GL_VERTEX_SHADER, kFullScreenVertex);
    GLuint fs = stage(GL_FRAGMENT_SHADER, fragment.c_str());
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them when the program is deleted, so
    // callers delete the program alone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// Core profiles draw only with a vertex array bound.
void drawTriangle()
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

} // namespace

std::vector<Rgba> probeTexture(const std::string& samplerType, const std::string& expression, int count,
                               const std::string& declarations)
{
    // gl_FragCoord.x is i + 0.5 at the pixel centre, so the int conversion truncates to i. The
    // vec4 constructor spreads a scalar expression over all four channels.
    GLuint program = compileProgram(
        "#version 330 core\nuniform " + samplerType + " tex;\nout vec4 color;\n" + declarations +
        "\nvoid main()\n{\n    int i = int(gl_FragCoord.x);\n    color = vec4(" + expression + ");\n}\n");
    GLint previousDraw = 0;
    GLint previousRead = 0;
    // Draw and read bindings can differ, so each is saved and restored separately.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);

    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE7); // keep the probe's own target away from unit 0
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, count, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(activeUnit));
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, count, 1);

    glUseProgram(program);
    // The value is a texture unit, not a texture name, and it applies to the program in use.
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    drawTriangle();
    glUseProgram(0);

    std::vector<Rgba> pixels(static_cast<size_t>(count));
    // The read buffer is framebuffer state, so it is chosen while the probe's own framebuffer is
    // still bound.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, count, 1, GL_RGBA, GL_FLOAT, pixels.data());

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "probe " << expression;
    return pixels;
}

void drawFullScreen(const Rgba& color, float depth)
{
    GLuint program = compileProgram("#version 330 core\nuniform vec4 fill;\nout vec4 color;\n"
                                    "void main() { color = fill; }\n");
    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, "fill"), 1, color.data());
    glUniform1f(glGetUniformLocation(program, "depth"), depth);
    drawTriangle();
    glUseProgram(0);
    glDeleteProgram(program);
}

void drawFragmentShader(const std::string& source)
{
    GLuint program = compileProgram(source);
    glUseProgram(program);
    drawTriangle();
    glUseProgram(0);
    glDeleteProgram(program);
}

std::string describe(const Rgba& c)
{
    std::ostringstream s;
    s << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
    return s.str();
}

// The negated <= makes a NaN channel fail, which a plain > test would let pass. A difference equal
// to the tolerance passes.
bool near(const Rgba& a, const Rgba& b, float tolerance)
{
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(a[k] - b[k]) <= tolerance))
            return false;
    return true;
}
