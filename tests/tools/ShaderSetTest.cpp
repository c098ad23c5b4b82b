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
    GLint offset;
};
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

const StandardMatrix* standardMatrix(const std::string& name)
{
    for (const StandardMatrix& m : kStandardMatrices)
        if (name == m.name)
            return &m;
    return nullptr;
}

void checkBlock(const Reflection& r, const char* block, const Member* members, size_t count, GLint minSize,
                std::ostringstream& faults)
{
    auto b = r.blocks.find(block);
    if (b == r.blocks.end()) {
        faults << "block " << block << " is not active\n";
        return;
    }
    if (b->second.size < minSize)
        faults << "block " << block << " holds " << b->second.size << " bytes, needs " << minSize << "\n";
    for (size_t i = 0; i < count; ++i) {
        auto u = r.uniforms.find(members[i].name);
        if (u == r.uniforms.end()) {
            faults << block << " member " << members[i].name << " is not active under its plain name\n";
            continue;
        }
        if (u->second.blockIndex != b->second.index)
            faults << members[i].name << " is not in block " << block << "\n";
        if (u->second.type != members[i].type)
            faults << members[i].name << " is " << typeName(u->second.type) << ", must be " << typeName(members[i].type) << "\n";
        if (members[i].offset >= 0 && u->second.offset != members[i].offset)
            faults << members[i].name << " sits at byte " << u->second.offset << ", must be " << members[i].offset << "\n";
    }
}

// Everything wrong with one program's interface, one fault per line.
std::string interfaceFaults(const ProgramInterface& spec, const Reflection& r)
{
    std::ostringstream faults;
    for (const char* name : spec.attributes)
        if (!r.attributes.count(name))
            faults << "attribute " << name << " is not active\n";
    for (const auto& [name, v] : r.attributes) {
        GLenum expected = attributeType(spec.source, name);
        if (!expected)
            faults << "attribute " << name << " is not supplied by this program's vertex buffer\n";
        else if (v.type != expected)
            faults << "attribute " << name << " is " << typeName(v.type) << ", the buffer holds " << typeName(expected) << "\n";
    }

    for (const Named& s : spec.samplers) {
        auto it = r.samplers.find(s.name);
        if (it == r.samplers.end())
            faults << "sampler " << s.name << " is not active\n";
        else if (it->second.type != s.type)
            faults << "sampler " << s.name << " is " << typeName(it->second.type) << ", the texture is " << typeName(s.type) << "\n";
    }
    for (const char* name : spec.forbiddenSamplers)
        if (r.samplers.count(name))
            faults << "sampler " << name << " must not be active\n";
    for (const auto& [name, v] : r.samplers)
        if (!isRecognisedSamplerType(v.type))
            faults << "sampler " << name << " has a type the engine does not recognise (" << typeName(v.type) << ")\n";

    for (const Named& u : spec.uniforms) {
        auto it = r.uniforms.find(u.name);
        if (it == r.uniforms.end())
            faults << "uniform " << u.name << " is not active\n";
        else if (it->second.blockIndex >= 0)
            faults << "uniform " << u.name << " sits in a block: the code cannot set it\n";
        else if (it->second.type != u.type)
            faults << "uniform " << u.name << " is " << typeName(it->second.type) << ", the code sets " << typeName(u.type) << "\n";
    }
    for (const auto& [name, v] : r.uniforms) {
        if (isRecognisedSamplerType(v.type))
            faults << "uniform " << name << " (" << typeName(v.type) << ") would be taken for a sampler\n";
        if (const StandardMatrix* m = standardMatrix(name); m && v.type != m->type)
            faults << "matrix " << name << " is " << typeName(v.type) << ", the device uploads " << typeName(m->type) << "\n";
    }

    unsigned declared = kNoBlock;
    if (r.blocks.count("AtmosphereModel"))
        declared |= kAtmosphere;
    if (r.blocks.count("GerstnerWaveModel"))
        declared |= kGerstner;
    if (r.blocks.size() != (declared & kAtmosphere ? 1u : 0u) + (declared & kGerstner ? 1u : 0u))
        faults << "declares a block nobody binds\n";
    if (declared != spec.blocks)
        faults << "blocks declared " << declared << ", expected " << spec.blocks << " (1 atmosphere, 2 sea)\n";
    if (spec.blocks & kAtmosphere)
        checkBlock(r, "AtmosphereModel", kAtmosphereMembers, std::size(kAtmosphereMembers), 128, faults);
    if (spec.blocks & kGerstner)
        checkBlock(r, "GerstnerWaveModel", kGerstnerMembers, std::size(kGerstnerMembers), 76, faults);
    return faults.str();
}

class ShaderSetTest : public GLTest, public ::testing::WithParamInterface<ProgramInterface>
{
};

} // namespace

TEST(ShaderSetTable, ListsEveryProgramOnceWithItsStageFiles)
{
    const auto& table = programInterfaces();
    ASSERT_EQ(table.size(), 61u);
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
    EXPECT_NE(expanded.find("float smoothUnit"), std::string::npos);
}

TEST_P(ShaderSetTest, CompilesLinksValidatesAndKeepsItsInterfaceActive)
{
    const ProgramInterface& spec = GetParam();
    BuiltProgram built = buildProgram(spec.name, spec.geometry);
    ASSERT_TRUE(built.error.empty()) << built.error;
    EXPECT_EQ(interfaceFaults(spec, built.reflection), "") << "in program " << spec.name;
    glDeleteProgram(built.id);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderSetTest, ::testing::ValuesIn(programInterfaces()),
                         [](const ::testing::TestParamInfo<ProgramInterface>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });
