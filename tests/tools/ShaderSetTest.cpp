/*
 * Compares the interface of each program in the table with what the engine reflected after
 * building it. The two ShaderSetTable tests look only at the table, the stage files and the
 * include expansion; ShaderSetTest then builds one program per table entry and passes it to
 * interfaceFaults. The helpers append lines to one shared stream instead of stopping, so a single
 * run lists a program's mismatches together, and an empty string means the interface matches.
 */
#include "ShaderInterfaces.h"
#include "ShaderSetSupport.h"
#include "support/TestGL.h"

#include <set>
#include <sstream>

using namespace shaderset;

namespace {

// The fourteen standard matrices the device uploads by name, with the GLSL type it writes.
struct StandardMatrix
{
    const char* name;
    GLenum type;
};
const StandardMatrix kStandardMatrices[] = {
    {"ProjectionMatrix", GL_FLOAT_MAT4}, {"ProjectionMatrixInverse", GL_FLOAT_MAT4},
    {"ModelViewMatrix", GL_FLOAT_MAT4}, {"ModelViewMatrixInverse", GL_FLOAT_MAT4},
    {"ModelViewProjectionMatrix", GL_FLOAT_MAT4}, {"ModelViewProjectionMatrixInverse", GL_FLOAT_MAT4},
    {"ViewMatrix", GL_FLOAT_MAT4}, {"ViewMatrixInverse", GL_FLOAT_MAT4}, {"TextureMatrix", GL_FLOAT_MAT4},
    {"WorldMatrix", GL_FLOAT_MAT4}, {"NormalMatrix", GL_FLOAT_MAT3}, {"NormalMatrixInverse", GL_FLOAT_MAT3},
    {"WorldNormalMatrix", GL_FLOAT_MAT3}, {"ViewNormalMatrix", GL_FLOAT_MAT3},
};

// Fixed layout of the sky block: the model writes these byte offsets whatever the program says.
struct Member
{
    const char* name;
    GLenum type;
    // Byte offset the block must give this member, or -1 where any offset will do.
    GLint offset;
};
// BetaMieTheta takes the 12 bytes from 112 to 123, so the float after it fits at 124 and the block
// ends at 128, the minimum size interfaceFaults asks for.
const Member kAtmosphereMembers[] = {
    {"SunColor", GL_FLOAT_VEC4, 0}, {"SunPosition", GL_FLOAT_VEC4, 16}, {"SunDirection", GL_FLOAT_VEC4, 32},
    {"EyePosition", GL_FLOAT_VEC4, 48}, {"BetaRay", GL_FLOAT_VEC4, 64}, {"BetaRayTheta", GL_FLOAT_VEC4, 80},
    {"BetaMie", GL_FLOAT_VEC4, 96}, {"BetaMieTheta", GL_FLOAT_VEC3, 112}, {"DirectionalityFactor", GL_FLOAT, 124},
};
// The sea model writes 3, 3, 3, 3, 2, 2, 2, 1 floats at whatever offsets the program reports.
const Member kGerstnerMembers[] = {
    {"GerstnerA", GL_FLOAT_VEC3, -1}, {"GerstnerPhi", GL_FLOAT_VEC3, -1}, {"GerstnerKLength", GL_FLOAT_VEC3, -1},
    {"GerstnerOmega", GL_FLOAT_VEC3, -1}, {"GerstnerK1", GL_FLOAT_VEC2, -1}, {"GerstnerK2", GL_FLOAT_VEC2, -1},
    {"GerstnerK3", GL_FLOAT_VEC2, -1}, {"GerstnerTime", GL_FLOAT, -1},
};

// Null means an ordinary uniform, which the matrix check then passes over.
const StandardMatrix* standardMatrix(const std::string& name)
{
    for (const StandardMatrix& m : kStandardMatrices)
        if (name == m.name)
            return &m;
    return nullptr;
}

// Members are looked up by their plain names. A block declared with an instance name has its
// members listed by GL as Block.Member, so they would be reported as not active.
void checkBlock(const Program& program, const char* block, const Member* members, size_t count, GLint minSize,
                std::ostringstream& faults)
{
    if (!program.haveUniformBlock(block)) {
        faults << "block " << block << " is not active\n";
        return;
    }
    const UniformBlockRecord& b = program.getUniformBlock(block);
    // Only a lower bound: a block padded beyond it passes.
    if (b.dataSize < minSize)
        faults << "block " << block << " holds " << b.dataSize << " bytes, needs " << minSize << "\n";
    for (size_t i = 0; i < count; ++i) {
        if (!program.haveUniform(members[i].name)) {
            faults << block << " member " << members[i].name << " is not active under its plain name\n";
            continue;
        }
        const UniformRecord& u = program.getUniform(members[i].name);
        GLenum type = glslType(u.baseType, u.components);
        // Catches a uniform that has the member's name but lives outside this block, where the
        // model's buffer would not reach it.
        if (u.blockIndex != b.index)
            faults << members[i].name << " is not in block " << block << "\n";
        if (type != members[i].type)
            faults << members[i].name << " is " << typeName(type) << ", must be " << typeName(members[i].type) << "\n";
        // For a block member the record's location holds its byte offset. A negative expected
        // offset switches this comparison off, as for the sea block.
        if (members[i].offset >= 0 && u.location != members[i].offset)
            faults << members[i].name << " sits at byte " << u.location << ", must be " << members[i].offset << "\n";
    }
}

// Sampler types the show's textures can be bound to.
bool isTextureSamplerType(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_BUFFER:
        return true;
    default:
        return false;
    }
}

// Every active uniform must be one the engine can set: a float type it records, or a single
// sampler of a recognised kind. Integers, unsigned vectors and sampler arrays would be dropped
// or misread by the reflection, so they are faults even when nobody sets them today.
void checkSettableTypes(GLuint id, std::ostringstream& faults)
{
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // Asks GL itself instead of the Program's records, because a uniform the reflection dropped
    // would be absent from them.
    for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
        GLchar name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, i, sizeof(name), nullptr, &size, &type, name);
        // The enums for vec2, vec3 and vec4 are consecutive, so a range covers them. Other float
        // matrices, such as mat2, are not in this list and end up as faults.
        bool floating = type == GL_FLOAT || (type >= GL_FLOAT_VEC2 && type <= GL_FLOAT_VEC4) || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
        // GL reports the array length in size, which is 1 for a plain uniform. Only sampler arrays
        // are refused; float arrays pass.
        if (isTextureSamplerType(type) && size > 1)
            faults << "sampler " << name << " is an array: the engine binds single samplers\n";
        else if (!floating && !isTextureSamplerType(type))
            faults << "uniform " << name << " (" << typeName(type) << ") cannot be set by the engine\n";
    }
}

// Everything wrong with one program's interface, one fault per line.
std::string interfaceFaults(const ProgramInterface& spec, const Program& program)
{
    std::ostringstream faults;
    // Attributes are compared both ways: first that those the table requires are active, then that
    // each active one has matching data in the vertex buffer.
    for (const char* name : spec.attributes)
        if (!program.getAttributes().contains(name))
            faults << "attribute " << name << " is not active\n";
    for (const auto& [name, a] : program.getAttributes()) {
        // Built-in inputs such as gl_VertexID can be listed as active, but GL supplies them and no
        // buffer does.
        if (name.compare(0, 3, "gl_") == 0)
            continue;
        // Zero stands for an attribute the buffer does not hold, so it is tested before the types
        // are compared.
        GLenum expected = attributeType(spec.source, name);
        GLenum type = glslType(a.baseType, a.components);
        if (!expected)
            faults << "attribute " << name << " is not supplied by this program's vertex buffer\n";
        else if (type != expected)
            faults << "attribute " << name << " is " << typeName(type) << ", the buffer holds " << typeName(expected) << "\n";
    }

    for (const Named& s : spec.samplers) {
        if (!program.haveSampler(s.name))
            faults << "sampler " << s.name << " is not active\n";
        else if (program.getSampler(s.name).type != s.type)
            faults << "sampler " << s.name << " is " << typeName(program.getSampler(s.name).type) << ", the texture is "
                   << typeName(s.type) << "\n";
    }
    for (const char* name : spec.forbiddenSamplers)
        if (program.haveSampler(name))
            faults << "sampler " << name << " must not be active\n";
    checkSettableTypes(program.getID(), faults);

    for (const Named& u : spec.uniforms) {
        if (!program.haveUniform(u.name)) {
            faults << "uniform " << u.name << " is not active\n";
            continue;
        }
        const UniformRecord& r = program.getUniform(u.name);
        GLenum type = glslType(r.baseType, r.components);
        // A negative block index marks a uniform outside any block, the only kind glUniform calls
        // can write.
        if (r.blockIndex >= 0)
            faults << "uniform " << u.name << " sits in a block: the code cannot set it\n";
        else if (type != u.type)
            faults << "uniform " << u.name << " is " << typeName(type) << ", the code sets " << typeName(u.type) << "\n";
    }
    // Goes through the recorded uniforms rather than the table's, so a matrix declared with the
    // wrong type is found even if the table does not mention it.
    for (const auto& [name, r] : program.getUniforms())
        if (const StandardMatrix* m = standardMatrix(name); m && glslType(r.baseType, r.components) != m->type)
            faults << "matrix " << name << " is " << typeName(glslType(r.baseType, r.components)) << ", the device uploads "
                   << typeName(m->type) << "\n";

    // Collects the known blocks as bits, so a program with both the atmosphere and the sea block
    // ends up with 3.
    unsigned declared = kNoBlock;
    if (program.haveUniformBlock("AtmosphereModel"))
        declared |= kAtmosphere;
    if (program.haveUniformBlock("GerstnerWaveModel"))
        declared |= kGerstner;
    // An unknown block sets no bit and shows only in the count: AtmosphereModel plus one other
    // gives 2 blocks against an expected 1.
    if (program.getUniformBlocks().size() != (declared & kAtmosphere ? 1u : 0u) + (declared & kGerstner ? 1u : 0u))
        faults << "declares a block nobody binds\n";
    if (declared != spec.blocks)
        faults << "blocks declared " << declared << ", expected " << spec.blocks << " (1 atmosphere, 2 sea)\n";
    // Goes by the table and not by what was declared, so an expected block that is absent is also
    // named by checkBlock.
    if (spec.blocks & kAtmosphere)
        checkBlock(program, "AtmosphereModel", kAtmosphereMembers, std::size(kAtmosphereMembers), 128, faults);
    // Four vec3, three vec2 and one float make 12 + 6 + 1 = 19 floats, or 76 bytes without
    // padding. A layout that pads the members reports more and still passes.
    if (spec.blocks & kGerstner)
        checkBlock(program, "GerstnerWaveModel", kGerstnerMembers, std::size(kGerstnerMembers), 76, faults);
    return faults.str();
}

// Takes one table entry as its parameter, so each program is a test of its own and a broken one
// does not keep the others from running.
class ShaderSetTest : public GLTest, public ::testing::WithParamInterface<ProgramInterface>
{
};

} // namespace

// Needs no GL, as it only reads files. The two totals are fixed on purpose: adding or removing a
// program means changing 63, and also 16 if it has a geometry stage.
TEST(ShaderSetTable, ListsEveryProgramOnceWithItsStageFiles)
{
    const auto& table = programInterfaces();
    ASSERT_EQ(table.size(), 63u);
    std::set<std::string> names;
    size_t geometry = 0;
    for (const ProgramInterface& p : table) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name << " listed twice";
        geometry += p.geometry ? 1 : 0;
        for (const char* ext : {"vs", "fs", "gs"}) {
            if (std::string(ext) == "gs" && !p.geometry)
                continue;
            std::string source = readSource(stagePath(p.name, ext));
            EXPECT_FALSE(source.empty()) << stagePath(p.name, ext) << " missing or empty";
            // The version line must come first, before anything an include could bring in.
            EXPECT_EQ(source.rfind("#version 330 core\n", 0), 0u) << stagePath(p.name, ext) << " does not start with #version 330 core";
        }
    }
    EXPECT_EQ(geometry, 16u); // 15 preloaded programs and the loading screen
}

TEST(ShaderSetTable, IncludeExpansionRefusesMissingUnterminatedAndRepeatedIncludes)
{
    struct Case
    {
        const char* source;
        const char* error;
    };
    // Each case names a fragment of the expected message, so a refusal for the wrong reason fails
    // too. The unterminated text must hold no ">" at all, since the search for it runs on past the
    // line end. The repeated include needs the real common.glsl, because the first copy is
    // expanded before the second is refused.
    const Case cases[] = {
        {"#include <include/no_such_file.glsl>\n", "Unable to open shader include: "},
        {"#include <include/common.glsl\n", "without"},
        {"#include <include/common.glsl>\n#include <include/common.glsl>\n", "expanded twice"},
    };
    for (const Case& c : cases) {
        std::string expanded, error;
        EXPECT_FALSE(expandIncludes(c.source, expanded, error)) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave: " << error;
    }
    std::string expanded, error;
    ASSERT_TRUE(expandIncludes("#version 330 core\n#include <include/common.glsl>\n", expanded, error)) << error;
    EXPECT_EQ(expanded.find("#include <"), std::string::npos);
    // A function from the file proves that the directive was replaced by the text and not merely
    // removed.
    EXPECT_NE(expanded.find("float smoothUnit"), std::string::npos);
}

TEST_P(ShaderSetTest, CompilesLinksValidatesAndKeepsItsInterfaceActive)
{
    const ProgramInterface& spec = GetParam();
    BuiltProgram built = buildProgram(spec.name, spec.geometry);
    // Has to stop the test here: the program may be null when there is an error, and the next line
    // dereferences it.
    ASSERT_TRUE(built.error.empty()) << built.error;
    EXPECT_EQ(interfaceFaults(spec, *built.program), "") << "in program " << spec.name;
    // GL keeps an error until it is read, so this also catches one raised by the queries in
    // interfaceFaults.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderSetTest, ::testing::ValuesIn(programInterfaces()),
                         [](const ::testing::TestParamInfo<ProgramInterface>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "a/b" becomes "a_b". The names must stay distinct after that, or
                             // the suite is rejected.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });
