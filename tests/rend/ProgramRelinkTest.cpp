// A program rebuilt in place from new sources: holders keep drawing with it, its interface
// tables follow the new code, and a source that does not build leaves it as it was.
#include "DeviceFixture.h"

#include "rend/PrimitiveType.h"

#include <array>

namespace {

// The output is simply colour times gain, so each expected pixel can be worked out from the
// uniforms set by the test.
const char* kTintFragment = R"(#version 330 core
uniform vec4 Tint;
uniform float Gain;
out vec4 fragColor;
void main() { fragColor = Tint * Gain; }
)";

// More uniforms, declared in another order, and the colour's channels swapped.
const char* kSwappedFragment = R"(#version 330 core
uniform float Gain;
uniform vec2 Offset;
uniform vec4 Tint;
out vec4 fragColor;
void main() { fragColor = Tint.bgra * Gain + vec4(Offset, 0.0, 0.0); }
)";

// Every sampler, block and uniform feeds the output, since a compiler may drop unused ones and
// their lookups would then find nothing.
const char* kSamplersAndBlocksV1 = R"(#version 330 core
uniform sampler2D one;
uniform sampler2D two;
layout(std140) uniform Light { vec4 lightColor; };
uniform float Mix;
out vec4 fragColor;
void main() { fragColor = Mix * (texture(one, vec2(0.5)) + texture(two, vec2(0.5)) + lightColor); }
)";

// A new sampler and a new block that sort, and enumerate, before the old ones.
const char* kSamplersAndBlocksV2 = R"(#version 330 core
uniform sampler2D aNew;
uniform sampler2D one;
uniform sampler2D two;
layout(std140) uniform Atmosphere { vec4 haze; };
layout(std140) uniform Light { vec4 lightColor; };
uniform float Mix;
out vec4 fragColor;
void main()
{
    fragColor = Mix * (texture(aNew, vec2(0.5)) + texture(one, vec2(0.5)) + texture(two, vec2(0.5)) + haze + lightColor);
}
)";

// Asks GL for the unit stored in the program itself, to compare with the program's own table. A
// failed query leaves -1, which no sampler unit can equal.
GLint samplerUnitInGL(const Program& program, const char* name)
{
    GLint unit = -1;
    glGetUniformiv(program.getID(), glGetUniformLocation(program.getID(), name), &unit);
    return unit;
}

// Reads the binding point GL has for the block, which is separate from the index GL gave the block
// when linking.
GLint blockBindingInGL(const Program& program, const char* name)
{
    GLint binding = -1;
    glGetActiveUniformBlockiv(program.getID(), glGetUniformBlockIndex(program.getID(), name), GL_UNIFORM_BLOCK_BINDING,
                              &binding);
    return binding;
}

RefPtr<Shader> stage(int kind, const char* name, const char* source)
{
    return makeShader(kind, name, source);
}

} // namespace

// Adds a draw and a pixel read to the device fixture. Three vertices with kFullScreenVertex cover
// the view, so one pixel in the middle tells which code and which uniform values were used.
class ProgramRelinkTest : public DeviceTest
{
protected:
    // The window may have no alpha channel: colour only.
    static std::array<int, 3> centrePixel()
    {
        std::vector<uint8_t> rgba = readPixels(32, 32, 1, 1);
        return {rgba[0], rgba[1], rgba[2]};
    }

    void draw(const RefPtr<Program>& program)
    {
        m_device->setProgram(program);
        m_device->drawArrays(PT_TRIANGLES, 0, 3);
    }
};

TEST_F(ProgramRelinkTest, RelinkedProgramDrawsTheNewCodeWithTheUniformsItHad)
{
    RefPtr<Program> program = compiledProgram("relink/tint", kFullScreenVertex, kTintFragment);
    m_device->setProgram(program);
    program->setUniform4f("Tint", 0.25f, 0.5f, 0.75f, 1.0f);
    program->setUniform1f("Gain", 1.0f);
    m_device->drawArrays(PT_TRIANGLES, 0, 3);
    // A channel is its value times 255, rounded: 0.25 gives 64, 0.5 gives 128 and 0.75 gives 191.
    EXPECT_EQ(centrePixel(), (std::array<int, 3>{64, 128, 191}));
    m_device->resetDevice();

    const GLuint oldID = program->getID();
    LogCapture log;
    std::string message;
    ASSERT_TRUE(program->relink(stage(Shader::STAGE_VERTEX, "relink/tint.vs", kFullScreenVertex),
                                stage(Shader::STAGE_FRAGMENT, "relink/tint.fs", kSwappedFragment), nullptr, message))
        << message << log.text();
    EXPECT_NE(program->getID(), oldID);
    // GL keeps a deleted program alive while it is current, so this also shows that the old one is
    // no longer in use.
    EXPECT_FALSE(glIsProgram(oldID)) << "the replaced GL program is deleted";
    EXPECT_EQ(program->getName(), "relink/tint");
    EXPECT_TRUE(program->haveUniform("Offset"));

    // Drawn with the values set before the relink, through the new code.
    draw(program);
    // The new code swaps red and blue, so 64, 128, 191 turns into 191, 128, 64. Offset has not
    // been set and is 0 after linking, so it adds nothing.
    EXPECT_EQ(centrePixel(), (std::array<int, 3>{191, 128, 64}));
    // And the uniforms are set at their new places.
    program->setUniform2f("Offset", 0.25f, 0.0f);
    // Blue drops from 0.75 to 0.5 while Offset adds 0.25 to red, so red is 0.75 again and the
    // pixel stays the same. If only one of the two calls took effect, red would be 255 or 128
    // instead of 191.
    program->setUniform4f("Tint", 0.25f, 0.5f, 0.5f, 1.0f);
    m_device->drawArrays(PT_TRIANGLES, 0, 3);
    EXPECT_EQ(centrePixel(), (std::array<int, 3>{191, 128, 64}));
    // Gain scales the tint but not the offset: red is 0.5 * 0.5 + 0.25 = 0.5, green 0.25 and blue
    // 0.125, which gives 128, 64, 32.
    program->setUniform1f("Gain", 0.5f);
    m_device->drawArrays(PT_TRIANGLES, 0, 3);
    EXPECT_EQ(centrePixel(), (std::array<int, 3>{128, 64, 32}));
    EXPECT_EQ(log.text(), "");
}

TEST_F(ProgramRelinkTest, SamplersAndBlocksKeepTheirUnitsAndBindingPoints)
{
    RefPtr<Program> program = compiledProgram("relink/units", kFullScreenVertex, kSamplersAndBlocksV1);
    // The numbers are read before the relink and compared afterwards, so the test relies on no
    // particular unit or binding point, only on the old ones staying put.
    const GLint one = program->getSampler("one").unit;
    const GLint two = program->getSampler("two").unit;
    const GLint light = program->getUniformBlock("Light").index;
    ASSERT_NE(one, two);

    std::string message;
    ASSERT_TRUE(program->relink(stage(Shader::STAGE_VERTEX, "relink/units.vs", kFullScreenVertex),
                                stage(Shader::STAGE_FRAGMENT, "relink/units.fs", kSamplersAndBlocksV2), nullptr,
                                message))
        << message;
    // Sampler sets and block bindings built for the old version stay right.
    EXPECT_EQ(program->getSampler("one").unit, one);
    EXPECT_EQ(program->getSampler("two").unit, two);
    EXPECT_EQ(program->getUniformBlock("Light").index, light);
    // The new sampler comes first in the source, so numbering afresh in that order could push the
    // old ones along. It must take a unit that neither of them holds.
    const GLint fresh = program->getSampler("aNew").unit;
    EXPECT_NE(fresh, one);
    EXPECT_NE(fresh, two);
    EXPECT_NE(program->getUniformBlock("Atmosphere").index, light);
    // GL agrees with the tables, and members name their block's record.
    for (const char* sampler : {"one", "two", "aNew"})
        EXPECT_EQ(samplerUnitInGL(*program, sampler), program->getSampler(sampler).unit) << sampler;
    for (const char* block : {"Light", "Atmosphere"})
        EXPECT_EQ(blockBindingInGL(*program, block), program->getUniformBlock(block).index) << block;
    // A member's blockIndex is the same number as its block's index in the table, which the loop
    // above has matched to GL's binding point. It must therefore still be the old value for Light,
    // though Atmosphere now comes first.
    EXPECT_EQ(program->getUniform("lightColor").blockIndex, light);
    EXPECT_EQ(program->getUniform("haze").blockIndex, program->getUniformBlock("Atmosphere").index);
}

TEST_F(ProgramRelinkTest, SourceThatDoesNotBuildKeepsTheRunningProgramAndSaysWhy)
{
    struct Case
    {
        const char* what;
        const char* fragment;
        const char* expected; // in the message
    };
    // The first source fails to compile, so the message must name the shader. The second compiles
    // but has no main, so it fails only when the stages are linked.
    const Case cases[] = {
        {"compile error", "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(nope); }\n",
         "relink/keep.fs: "},
        {"link error", "#version 330 core\nout vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n", "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Program> program = compiledProgram("relink/keep", kFullScreenVertex, kTintFragment);
        const GLuint id = program->getID();
        // Kept to compare by pointer later: a failed relink must leave the old shader object in
        // place, not just an equal one.
        const RefPtr<Shader> fragment = program->getFragmentShader();
        m_device->setProgram(program);
        program->setUniform4f("Tint", 1.0f, 0.0f, 0.0f, 1.0f);
        program->setUniform1f("Gain", 1.0f);
        m_device->resetDevice();

        // Capturing starts after the first compile, so the log holds only what the failed relink
        // and the steps after it report.
        LogCapture log;
        std::string message;
        EXPECT_FALSE(program->relink(stage(Shader::STAGE_VERTEX, "relink/keep.vs", kFullScreenVertex),
                                     stage(Shader::STAGE_FRAGMENT, "relink/keep.fs", c.fragment), nullptr, message));
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_NE(message.find("error"), std::string::npos) << message;
        EXPECT_TRUE(log.contains("relink/keep")) << "the compiler's report goes to the log too:\n" << log.text();
        EXPECT_EQ(program->getID(), id);
        EXPECT_EQ(program->getFragmentShader(), fragment);
        EXPECT_TRUE(program->haveUniform("Tint"));
        // Tint and Gain are not set again, so full red shows that the failed relink kept the
        // uniform values as well as the code.
        draw(program);
        EXPECT_EQ(centrePixel(), (std::array<int, 3>{255, 0, 0})) << "still the old program";
        m_device->resetDevice();
    }
}
