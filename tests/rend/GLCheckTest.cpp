/*
 * Provokes GL errors and shader failures, passes framebuffer statuses in directly, and compares
 * what the check functions write to the log. A LogCapture is set up before the calls whose output
 * matters, so its text holds only their reports. Success must stay silent: the tests expect an
 * empty log for a complete framebuffer and for a shader that compiles.
 */
#include "rend/GLCheck.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

class GLCheckTest : public GLTest
{
};

TEST_F(GLCheckTest, RealErrorIsLoggedWithLocationAndOnlyOnePerCheck)
{
    LogCapture log;
    glEnable(0xFFFF); // GL_INVALID_ENUM
    CheckGLError("Device::setBlendState", 17, "src/rend/Device.cpp");
    CheckGLError("Device::setBlendState", 18, "src/rend/Device.cpp"); // nothing pending: silent
    glBindBuffer(GL_ARRAY_BUFFER, 0xFFFFFF); // not a buffer name: GL_INVALID_OPERATION
    CheckGLError("Device::setBlendState", 19, "src/rend/Device.cpp");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "src/rend/Device.cpp Device::setBlendState  +17 : GL_INVALID_ENUM",
                               "src/rend/Device.cpp Device::setBlendState  +19 : GL_INVALID_OPERATION"}));
}

TEST_F(GLCheckTest, MacroNamesTheCallingOperation)
{
    LogCapture log;
    glEnable(0xFFFF);
    CHECK_GL_ERROR();
    // Google Test builds this class name from the fixture and test names, so renaming either
    // changes the expected text. The line number after the plus sign is left out, so moving the
    // code does not break the test.
    EXPECT_TRUE(log.contains("tests/rend/GLCheckTest.cpp GLCheckTest_MacroNamesTheCallingOperation_Test::TestBody  +"))
        << log.text();
}

TEST_F(GLCheckTest, IncompleteFramebufferIsReported)
{
    LogCapture log;
    CheckFramebufferStatus(GL_FRAMEBUFFER_COMPLETE);
    EXPECT_EQ(log.text(), "");
    struct Case
    {
        GLenum status;
        const char* suffix;
    };
    // The multisample status stands for a status the check has no name for, which must still be
    // reported.
    for (Case c : {Case{GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, " : GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
                   Case{GL_FRAMEBUFFER_UNSUPPORTED, " : GL_FRAMEBUFFER_UNSUPPORTED"},
                   Case{GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, " : UNKNOWN FRAMEBUFFER ERROR"}}) {
        LogCapture one;
        CheckFramebufferStatus(c.status, 7, "src/rend/Framebuffer.cpp");
        EXPECT_EQ(one.lines(), std::vector<std::string>{std::string("src/rend/Framebuffer.cpp Framebuffer::create  +7") + c.suffix});
    }
}

TEST_F(GLCheckTest, ShaderInfoLogIsReportedOnlyWhenNotEmpty)
{
    // Returns the shader whether or not it compiled, and the caller deletes it.
    auto compile = [](const char* source) {
        GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    {
        LogCapture log;
        GLuint good = compile("#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        CheckShaderError(good, 5, "good.fs", "src/rend/Shader.cpp");
        EXPECT_EQ(log.text(), "");
        glDeleteShader(good);
    }
    {
        LogCapture log;
        GLuint bad = compile("#version 330 core\nvoid main() { undefined_thing = 1; }\n");
        CheckShaderError(bad, 9, "bad.fs", "src/rend/Shader.cpp");
        std::string text = log.text();
        // rfind from position 0 matches only at the start of the text. The compiler's own wording
        // differs between drivers, so after the prefix only the undefined name is looked for.
        EXPECT_EQ(text.rfind("src/rend/Shader.cpp Shader::compile  +9 : bad.fs ", 0), 0u) << text;
        EXPECT_NE(text.find("undefined_thing"), std::string::npos) << text;
        glDeleteShader(bad);
    }
}
