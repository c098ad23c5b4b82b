/*
 * Compiles small GLSL programs on a live GL context and compares what Program records about them
 * with GL's own answers to the same questions. Compiling fills tables of samplers, plain uniforms,
 * uniform blocks and attributes plus a mask of standard matrices, and the tests read them back by
 * name or semantic. Failing sources are checked through the captured log and the program's ID. A
 * test creates its LogCapture before compiling, so that messages from compiling land in it. The
 * setter test also needs the program bound, because uniform writes go to the current program.
 */
#include "ProgramFixtures.h"

#include "rend/StandardMatrix.h"
#include "formats/VertexSemantic.h"
#include "support/TestGL.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <map>
#include <vector>

namespace {

// The vertex stage uses each of its attributes and uniforms, since a linker may drop an unused one
// and GL would then no longer list it as active.
const char* kVertexSource = R"(#version 330 core
in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;
uniform mat4 ModelViewProjectionMatrix;
uniform mat3 NormalMatrix;
uniform mat4x3 TextureMatrix; // non-square: GL locates it, the tables do not hold it
out vec3 vNormal;
out vec2 vTexcoord;
out vec3 vShadow;
void main()
{
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
    vNormal = NormalMatrix * NORMAL;
    vTexcoord = TEXCOORD;
    vShadow = TextureMatrix * vec4(POSITION, 1.0);
}
)";

// Sits between the other two stages: it reads the v outputs and writes the g inputs of the
// fragment stage. Expansion scales vNormal into the position, which keeps NORMAL and NormalMatrix
// active although the fragment stage never sees a normal.
const char* kGeometrySource = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec3 vNormal[];
in vec2 vTexcoord[];
in vec3 vShadow[];
out vec2 gTexcoord;
out vec3 gShadow;
uniform float Expansion;
void main()
{
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position + vec4(vNormal[i] * Expansion, 0.0);
        gTexcoord = vTexcoord[i];
        gShadow = vShadow[i];
        EmitVertex();
    }
    EndPrimitive();
}
)";

// All uniforms here feed fragColor, so they survive linking. The mix covers shapes the uniform
// table holds, such as vec4, ivec2, bool and block members, and shapes it leaves out, namely Mode
// and Packed.
const char* kFragmentSource = R"(#version 330 core
in vec2 gTexcoord;
in vec3 gShadow;
out vec4 fragColor;
uniform sampler2D diffuse;
uniform samplerCube environment;
uniform sampler2DShadow shadowMap;
uniform samplerBuffer instanceData;
uniform vec4 Tint;
uniform vec2 Scale;
uniform vec3 LightDirection;
uniform int Mode;
uniform uvec2 Packed;
uniform ivec2 Cell;
uniform bool Enabled;
layout(std140) uniform Material {
    vec4 Ambient;
    vec3 Specular;
    float Shininess;
};
void main()
{
    vec4 c = texture(diffuse, gTexcoord * Scale) + texture(environment, LightDirection);
    c += vec4(texture(shadowMap, gShadow)) + texelFetch(instanceData, Cell.x + int(Packed.y));
    c += Ambient + vec4(Specular * Shininess, float(Mode));
    fragColor = Enabled ? c * Tint : c;
}
)";

// The shape a uniform's record should have, written by hand from the shader sources rather than
// queried from GL.
struct Expected
{
    GLenum baseType;
    // Counts scalars, not columns: a mat4 is 16, a mat3 is 9 and a vec3 is 3.
    GLint components;
    // True for members of the Material block, for which the test skips the location and block
    // index checks.
    bool inBlock;
};

// Sorting makes the result independent of the table's own iteration order, so callers can compare
// it with an alphabetical list. Works for any table that iterates as pairs of name and record.
template <class Table>
std::vector<std::string> namesOf(const Table& table)
{
    std::vector<std::string> names;
    for (const auto& [name, record] : table)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

GLint currentProgram()
{
    // Starts at -1 so that a query that writes nothing cannot pass for 0, which means no program
    // is bound.
    GLint id = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &id);
    return id;
}

} // namespace

class ProgramTest : public GLTest
{
};

TEST_F(ProgramTest, AllStagesLinkAndTheTablesHoldExactlyTheDeclaredInterface)
{
    LogCapture log;
    RefPtr<Program> program = makeProgram("test/all_stages", kVertexSource, kFragmentSource, kGeometrySource);
    ASSERT_TRUE(program->compile()) << log.text();
    EXPECT_NE(program->getID(), 0u);
    EXPECT_EQ(currentProgram(), 0) << "compile must leave no program bound";

    // Samplers: units 0..3 in GL's enumeration order, written to the program at link time.
    // The unsigned vector "Packed" sits among the sampler enums but is not a sampler.
    EXPECT_EQ(namesOf(program->getSamplers()),
              (std::vector<std::string>{"diffuse", "environment", "instanceData", "shadowMap"}));
    // The driver chooses the order in which it lists uniforms, so the expected units are derived
    // here and not fixed. A sampler's unit is its rank among the samplers alone: with a listing of
    // Tint, shadowMap, Mode, diffuse, shadowMap would get unit 0 and diffuse unit 1.
    std::vector<std::string> enumerationOrder;
    GLint active = 0;
    glGetProgramiv(program->getID(), GL_ACTIVE_UNIFORMS, &active);
    for (GLuint i = 0; i < static_cast<GLuint>(active); ++i) {
        // Room for 63 characters and the terminator. GL cuts longer names short, and a cut name
        // would not be found in the tables; the names in these shaders all fit.
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program->getID(), i, sizeof(name), nullptr, &size, &type, name);
        if (program->haveSampler(name))
            enumerationOrder.push_back(name);
    }
    // Fatal on a mismatch, because the loop below indexes entries 0 to 3 without further checks.
    ASSERT_EQ(enumerationOrder.size(), 4u);
    std::map<std::string, GLenum> samplerTypes = {{"diffuse", GL_SAMPLER_2D},
                                                  {"environment", GL_SAMPLER_CUBE},
                                                  {"shadowMap", GL_SAMPLER_2D_SHADOW},
                                                  {"instanceData", GL_SAMPLER_BUFFER}};
    for (GLint unit = 0; unit < 4; ++unit) {
        const std::string& name = enumerationOrder[unit];
        const SamplerRecord& record = program->getSampler(name);
        EXPECT_EQ(record.unit, unit) << name;
        EXPECT_EQ(record.type, samplerTypes[name]) << name;
        // For a sampler uniform GL returns the texture unit it holds. This reads the value stored
        // in the program itself, so a correct record alone does not satisfy the check.
        GLint assigned = -1;
        glGetUniformiv(program->getID(), glGetUniformLocation(program->getID(), name.c_str()), &assigned);
        EXPECT_EQ(assigned, unit) << name << " was not given its unit at link time";
    }

    // Plain uniforms: float, vector and square matrix types, ivec and bool vectors; block
    // members with their byte offset. Not int scalars, unsigned vectors or non-square matrices.
    std::map<std::string, Expected> uniforms = {
        {"ModelViewProjectionMatrix", {GL_FLOAT, 16, false}},
        {"NormalMatrix", {GL_FLOAT, 9, false}},
        {"Expansion", {GL_FLOAT, 1, false}},
        {"Tint", {GL_FLOAT, 4, false}},
        {"Scale", {GL_FLOAT, 2, false}},
        {"LightDirection", {GL_FLOAT, 3, false}},
        {"Cell", {GL_INT, 2, false}},
        {"Enabled", {GL_BOOL, 1, false}},
        {"Ambient", {GL_FLOAT, 4, true}},
        {"Specular", {GL_FLOAT, 3, true}},
        {"Shininess", {GL_FLOAT, 1, true}},
    };
    // A std::map iterates in key order, so this list comes out sorted and matches the order
    // namesOf produces.
    std::vector<std::string> expectedNames;
    for (const auto& [name, shape] : uniforms)
        expectedNames.push_back(name);
    EXPECT_EQ(namesOf(program->getUniforms()), expectedNames);
    for (const auto& [name, shape] : uniforms) {
        // A missing name has already failed the list comparison above; skipping it keeps
        // getUniform from being asked for a name it does not hold.
        if (!program->haveUniform(name))
            continue;
        const UniformRecord& record = program->getUniform(name);
        EXPECT_EQ(record.baseType, shape.baseType) << name;
        EXPECT_EQ(record.components, shape.components) << name;
        // GL gives block members no location and answers -1 for them, so only plain uniforms can
        // be compared with glGetUniformLocation.
        if (!shape.inBlock) {
            EXPECT_EQ(record.blockIndex, -1) << name;
            EXPECT_EQ(record.location, glGetUniformLocation(program->getID(), name.c_str())) << name;
        }
    }
    EXPECT_FALSE(program->haveUniform("Mode"));
    EXPECT_FALSE(program->haveUniform("Packed"));
    EXPECT_FALSE(program->haveUniform("TextureMatrix"));

    // Attributes by semantic name, with the shape the shader declares.
    EXPECT_EQ(namesOf(program->getAttributes()), (std::vector<std::string>{"NORMAL", "POSITION", "TEXCOORD"}));
    // The presence check is fatal and comes first, so getAttribute is reached only for a semantic
    // the table holds.
    for (auto [semantic, components] : {std::pair{VS_POSITION, 3}, std::pair{VS_NORMAL, 3}, std::pair{VS_TEXCOORD, 2}}) {
        ASSERT_TRUE(program->haveAttribute(semantic)) << getAttributeName(semantic);
        const AttributeRecord& record = program->getAttribute(semantic);
        EXPECT_EQ(record.baseType, static_cast<GLenum>(GL_FLOAT));
        EXPECT_EQ(record.components, components);
        EXPECT_EQ(record.location, glGetAttribLocation(program->getID(), getAttributeName(semantic)));
    }
    EXPECT_FALSE(program->haveAttribute(VS_COLOR));
    EXPECT_FALSE(program->haveAttribute(VS_TANGENT));

    // Standard matrices: two declared; the non-square one is reported as missing.
    EXPECT_EQ(program->getMatrixMask(), (1u << SM_MODEL_VIEW_PROJECTION) | (1u << SM_NORMAL));
    // The location is the driver's choice, so the expected log line is built from the queried
    // value. A negative one would mean the matrix is not active, and the message could not be
    // expected at all.
    GLint textureMatrixLocation = glGetUniformLocation(program->getID(), "TextureMatrix");
    ASSERT_GE(textureMatrixLocation, 0);
    EXPECT_TRUE(log.contains("found missing uniform TextureMatrix at location " +
                             std::to_string(textureMatrixLocation) + "\n"))
        << log.text();
    // No GL error on the way (a sampler unit written into an unsigned vector would be one).
    EXPECT_FALSE(log.contains("GL_INVALID")) << log.text();
}

// The std140 layout fixes offsets and sizes by rule, so this test can state them as constants that
// hold on every driver.
TEST_F(ProgramTest, UniformBlockMembersSizeAndBindingPoint)
{
    const char* vertex = R"(#version 330 core
in vec2 POSITION;
layout(std140) uniform Lights {
    vec4 LightColor;      // 0
    vec3 LightPosition;   // 16
    float LightRange;     // 28
    mat4 LightMatrix;     // 32
    vec2 LightFalloff;    // 96
};
layout(std140) uniform Fog {
    vec4 FogColor;        // 0
    float FogDensity;     // 16
};
out vec4 color;
void main()
{
    gl_Position = LightMatrix * vec4(POSITION, 0.0, 1.0);
    color = LightColor * LightRange + vec4(LightPosition, LightFalloff.x + LightFalloff.y) + FogColor * FogDensity;
}
)";
    const char* fragment = "#version 330 core\nin vec4 color;\nout vec4 c;\nvoid main() { c = color; }\n";
    LogCapture log;
    RefPtr<Program> program = makeProgram("test/blocks", vertex, fragment);
    ASSERT_TRUE(program->compile()) << log.text();

    ASSERT_TRUE(program->haveUniformBlock("Lights"));
    ASSERT_TRUE(program->haveUniformBlock("Fog"));
    EXPECT_EQ(program->getUniformBlocks().size(), 2u);
    // Block sizes round up to a multiple of 16. Lights ends at 96 + 8 = 104 and becomes 112; Fog
    // ends at 16 + 4 = 20 and becomes 32.
    EXPECT_EQ(program->getUniformBlock("Lights").dataSize, 112);
    EXPECT_EQ(program->getUniformBlock("Fog").dataSize, 32);

    // GL starts every block at binding point 0. With two blocks one of them has an index other
    // than 0, so the comparison fails if the binding points were never assigned.
    for (const char* block : {"Lights", "Fog"}) {
        const UniformBlockRecord& record = program->getUniformBlock(block);
        EXPECT_EQ(static_cast<GLuint>(record.index), glGetUniformBlockIndex(program->getID(), block)) << block;
        GLint binding = -1;
        glGetActiveUniformBlockiv(program->getID(), record.index, GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(binding, record.index) << block << " must be bound at binding point = block index";
    }

    // One block member with its expected byte offset, which the uniform table keeps in the
    // location field.
    struct Member
    {
        const char* name;
        const char* block;
        GLint offset;
        GLint components;
    };
    // LightRange shows the packing rule: the vec3 before it covers bytes 16 to 27, and the float
    // fills the 4 bytes left at 28. LightMatrix takes four columns of 16 bytes from 32, which puts
    // LightFalloff at 96.
    for (Member m : {Member{"LightColor", "Lights", 0, 4}, Member{"LightPosition", "Lights", 16, 3},
                     Member{"LightRange", "Lights", 28, 1}, Member{"LightMatrix", "Lights", 32, 16},
                     Member{"LightFalloff", "Lights", 96, 2}, Member{"FogColor", "Fog", 0, 4},
                     Member{"FogDensity", "Fog", 16, 1}}) {
        ASSERT_TRUE(program->haveUniform(m.name)) << m.name;
        const UniformRecord& record = program->getUniform(m.name);
        EXPECT_EQ(record.location, m.offset) << m.name << ": a block member's location is its byte offset";
        EXPECT_EQ(record.blockIndex, program->getUniformBlock(m.block).index) << m.name;
        EXPECT_EQ(record.components, m.components) << m.name;
    }
    // Five members of Lights and two of Fog; neither block adds an entry under its own name.
    EXPECT_EQ(program->getUniforms().size(), 7u);
    // LightMatrix is a mat4, yet it sets no bit: being a square matrix is not enough to count as a
    // standard one.
    EXPECT_EQ(program->getMatrixMask(), 0u);
}

// The fragment source uses an undeclared name while the vertex source is valid, so exactly one
// stage fails and the state of both can be told apart afterwards.
TEST_F(ProgramTest, CompileErrorLogsTheInfoTextAndFails)
{
    const char* brokenFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n";
    LogCapture log;
    RefPtr<Program> program =
        makeProgram("test/broken", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n", brokenFragment);
    EXPECT_FALSE(program->compile());
    std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after the plus sign is left uncompared.
    EXPECT_EQ(lines[0].rfind("src/rend/Shader.cpp Shader::compile  +", 0), 0u) << log.text();
    EXPECT_NE(lines[0].find(" : test/broken.fs "), std::string::npos) << log.text();
    EXPECT_TRUE(log.contains("undefinedThing")) << log.text();
    EXPECT_EQ(program->getFragmentShader()->getID(), 0u) << "a failed shader keeps no GL shader";
    EXPECT_NE(program->getVertexShader()->getID(), 0u);
    EXPECT_EQ(currentProgram(), 0);
    // The program stays created but unusable: it is compiled once, never again.
    EXPECT_NE(program->getID(), 0u);
    // The first attempt left a nonzero ID, and compile asserts that the ID is still 0. A caller
    // that wants to try again therefore needs a new Program. The cast discards the result, which
    // is never reached.
    EXPECT_STOPS_WITH(static_cast<void>(program->compile()), "0 == m_ID");
}

// Both cases end with program ID 0, unlike a shader that fails to compile, where the program keeps
// its ID.
TEST_F(ProgramTest, MissingStageOrDisagreeingStagesFailWithALogLine)
{
    const char* fragment = "#version 330 core\nin vec4 vColor;\nout vec4 c;\nvoid main() { c = vColor; }\n";
    {
        // No vertex shader at all: nothing is created.
        LogCapture log;
        // An empty source stands for an absent stage here, so the failure is a missing shader and
        // not a syntax error.
        RefPtr<Program> program = makeProgram("test/no_vertex", "", fragment);
        EXPECT_FALSE(program->compile());
        EXPECT_EQ(program->getID(), 0u);
        std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << log.text();
        EXPECT_EQ(lines[0].rfind("src/rend/Program.cpp Program::compile  +", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(" : test/no_vertex has no vertex shader"), std::string::npos) << lines[0];
    }
    {
        // The vertex stage writes the varying with another type: the link fails with GL's text.
        LogCapture log;
        // Each stage is valid by itself. The vertex stage writes vColor as vec3 and the fragment
        // stage reads vec4, which shows only when the two are linked.
        RefPtr<Program> program = makeProgram(
            "test/unlinked", "#version 330 core\nout vec3 vColor;\nvoid main() { vColor = vec3(1.0); gl_Position = vec4(0.0); }\n",
            fragment);
        EXPECT_FALSE(program->compile());
        EXPECT_EQ(program->getID(), 0u);
        // A failed link must leave no partial tables, or lookups by name would find records of a
        // program that does not exist.
        EXPECT_TRUE(program->getSamplers().empty() && program->getUniforms().empty() &&
                    program->getAttributes().empty() && program->getUniformBlocks().empty());
        std::string text = log.text();
        EXPECT_EQ(text.rfind("src/rend/Program.cpp Program::compile  +", 0), 0u) << text;
        EXPECT_NE(text.find(" : test/unlinked "), std::string::npos) << text;
        EXPECT_NE(text.find("vColor"), std::string::npos) << "GL's link log names the varying: " << text;
        EXPECT_EQ(currentProgram(), 0);
    }
}

TEST_F(ProgramTest, WarningsAreReportedAndTheProgramStillLinks)
{
    // The geometry stage reads a varying the vertex stage never writes: Mesa warns, links.
    // The source is unique to this run: a program found in the driver's disk cache is not
    // linked again and then has no log.
    std::string geometry = R"(#version 330 core
// run )" + std::to_string(getpid()) + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + R"(
layout(points) in;
layout(points, max_vertices = 1) out;
in vec3 vNormal[];
out vec4 vColor;
void main() { vColor = vec4(vNormal[0], 1.0); gl_Position = vec4(0.0); EmitVertex(); }
)";
    LogCapture log;
    RefPtr<Program> program =
        makeProgram("test/warned", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                    "#version 330 core\nin vec4 vColor;\nout vec4 c;\nvoid main() { c = vColor; }\n", geometry);
    // Compile succeeds although the log is not empty, so callers must judge by the returned value
    // and not by whether something was logged.
    EXPECT_TRUE(program->compile());
    std::string text = log.text();
    EXPECT_EQ(text.rfind("src/rend/Program.cpp Program::compile  +", 0), 0u) << text;
    EXPECT_NE(text.find(" : test/warned "), std::string::npos) << text;
    EXPECT_NE(text.find("vNormal"), std::string::npos) << text;
}

// The two programs are made without a vertex source and receive the same Shader object before they
// compile. They differ only in their fragment stage.
TEST_F(ProgramTest, ShaderCompiledOnceIsSharedByPrograms)
{
    LogCapture log;
    RefPtr<Shader> vertex = makeShader(Shader::STAGE_VERTEX, "shared.vs",
                                       "#version 330 core\nin vec2 POSITION;\nvoid main() { gl_Position = vec4(POSITION, 0.0, 1.0); }\n");
    RefPtr<Program> first = makeProgram("test/first", "", "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    RefPtr<Program> second = makeProgram("test/second", "", "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.5); }\n");
    first->setVertexShader(vertex);
    second->setVertexShader(vertex);
    ASSERT_TRUE(first->compile()) << log.text();
    // Taken between the two compiles, so that the comparison below shows the second program using
    // the GL shader the first one created.
    GLuint shaderID = vertex->getID();
    ASSERT_TRUE(second->compile()) << log.text();
    EXPECT_EQ(vertex->getID(), shaderID);
    EXPECT_EQ(log.text(), "") << "clean sources report nothing";
    EXPECT_TRUE(first->haveAttribute(VS_POSITION) && second->haveAttribute(VS_POSITION));
}

TEST_F(ProgramTest, SettersWriteTheBoundProgramAndSkipUnknownNames)
{
    const char* vertex = R"(#version 330 core
in vec2 POSITION;
uniform float A;
uniform vec2 B;
uniform vec3 C;
uniform vec4 D;
uniform vec2 E;
uniform vec4 F;
uniform mat3 G;
uniform mat4 H;
layout(std140) uniform Block { vec4 Member; };
out vec4 v;
void main()
{
    gl_Position = H * vec4(POSITION, 0.0, 1.0);
    v = vec4(A, B.x + E.y, C.z, D.w) + F + vec4(G[1], 1.0) + Member;
}
)";
    LogCapture log;
    RefPtr<Program> program =
        makeProgram("test/setters", vertex, "#version 330 core\nin vec4 v;\nout vec4 c;\nvoid main() { c = v; }\n");
    ASSERT_TRUE(program->compile()) << log.text();
    // Must come before the setters, which write to whatever program is current in GL. The device
    // is kept so that it can be reset at the end.
    RefPtr<Device> device = bindProgram(program);

    const float two[2] = {5.0f, 6.0f};
    const float four[4] = {7.0f, 8.0f, 9.0f, 10.0f};
    // The values count up along the rows, so no two elements are equal and a missing transposition
    // cannot go unnoticed.
    const float rows3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float rows4[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    program->setUniform1f("A", 1.5f);
    program->setUniform2f("B", 2.0f, 3.0f);
    program->setUniform3f("C", 4.0f, 5.0f, 6.0f);
    program->setUniform4f("D", 7.0f, 8.0f, 9.0f, 10.0f);
    program->setUniform2fv("E", two);
    program->setUniform4fv("F", four);
    // The setters take matrices row by row while GL stores columns. For G the rows 1 2 3, 4 5 6, 7
    // 8 9 are read back as 1 4 7, 2 5 8, 3 6 9.
    program->setUniformMatrix3fv("G", rows3);
    program->setUniformMatrix4fv("H", rows4);

    // What reading a uniform back from GL should give after the setter calls above.
    struct Case
    {
        const char* name;
        std::vector<float> stored; // as GL keeps it: matrices column by column
    };
    for (const Case& c : {Case{"A", {1.5f}}, Case{"B", {2, 3}}, Case{"C", {4, 5, 6}}, Case{"D", {7, 8, 9, 10}},
                          Case{"E", {5, 6}}, Case{"F", {7, 8, 9, 10}}, Case{"G", {1, 4, 7, 2, 5, 8, 3, 6, 9}},
                          Case{"H", {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}}}) {
        // GL writes only as many floats as the uniform has, at most 16 here. The rest stays -1 and
        // is cut off before comparing: for B, {2, 3, -1, ...} becomes {2, 3}.
        std::vector<float> got(16, -1.0f);
        glGetUniformfv(program->getID(), program->getUniform(c.name).location, got.data());
        got.resize(c.stored.size());
        EXPECT_EQ(got, c.stored) << c.name;
    }

    // Unknown names and block members change nothing and raise no GL error. The member's
    // recorded "location" is its offset 0, which a driver may use as a real location.
    std::map<GLint, std::vector<float>> before;
    // Snapshot of the plain uniforms, keyed by location. Block members are skipped because their
    // recorded location is a byte offset and cannot be handed to glGetUniformfv.
    for (const auto& [name, record] : program->getUniforms()) {
        if (record.blockIndex != -1)
            continue;
        std::vector<float> values(16);
        glGetUniformfv(program->getID(), record.location, values.data());
        before[record.location] = values;
    }
    // Without an entry the comparison loop below would run zero times and pass without checking
    // anything.
    ASSERT_FALSE(before.empty());
    program->setUniform4f("Missing", 1, 1, 1, 1);
    program->setUniformMatrix4fv("ProjectionMatrix", rows4);
    program->setUniform4f("Member", -1, -1, -1, -1);
    // Tried with one float as well as four, because GL accepts a write only if it fits the type at
    // that location. If location 0 held the float A, the vec4 write would be refused and only this
    // one would do damage.
    program->setUniform1f("Member", -1);
    for (const auto& [location, values] : before) {
        std::vector<float> now(16);
        glGetUniformfv(program->getID(), location, now.data());
        EXPECT_EQ(now, values) << "uniform at location " << location << " was overwritten";
    }
    // The log is read after the reset, so messages from the reset count too.
    device->resetDevice();
    EXPECT_EQ(log.text(), "");
}
