/*
 * Tests the uniform blocks through which the sky and sea models pass their values to shaders.
 * Programs from the built data tree must pass setupUniformBlockIndicies, while small programs put
 * together by blockProgram carry wrong blocks and must be refused with a single log line. The sky
 * writes a fixed 128-byte block and can do so without a program; the sea takes its member offsets
 * from a program and has to do that before setupUniformBlock. Both write into a ring of blocks,
 * which the sky test reads back from GL. The last test runs the sea's own vertex stage and
 * compares its output with surfacePosition.
 */
#include "EffectsTesting.h"

#include "effects/AtmosphereModel.h"
#include "effects/WaterModel.h"
#include "rend/Device.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"
#include "support/TestGL.h"

#include <cmath>

namespace {

// A program whose fragment stage reads every member of `block` (declared in `body`), so
// all of them stay active.
RefPtr<Program> blockProgram(const std::string& name, const std::string& body, const std::string& use)
{
    RefPtr<Program> program = new Program();
    program->setName(name);
    RefPtr<Shader> vs = new Shader(Shader::STAGE_VERTEX);
    vs->setSource("#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n");
    RefPtr<Shader> fs = new Shader(Shader::STAGE_FRAGMENT);
    // The block text goes after the version line, which GLSL wants first, and ahead of main. The
    // use expression is assigned to fragColor, so it has to come out as a vec4.
    fs->setSource("#version 330 core\n" + body + "out vec4 fragColor;\nvoid main() { fragColor = " + use + "; }\n");
    program->setVertexShader(vs);
    program->setFragmentShader(fs);
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and cannot
    // stand in a function that returns one. After a failed compile the program is still handed
    // back.
    EXPECT_TRUE(program->compile()) << name;
    return program;
}

// Seven vec4 members are summed as they are; the vec3 and the float together make up the eighth
// vec4.
const char* kAtmosphereUse = "SunColor + SunPosition + SunDirection + EyePosition + BetaRay + BetaRayTheta + BetaMie"
                             " + vec4(BetaMieTheta, DirectionalityFactor)";
// Fits a block where the first four members are vec3, so a block with a narrower GerstnerA needs
// an expression of its own.
const char* kWaterUse = "vec4(GerstnerA + GerstnerPhi + GerstnerKLength + GerstnerOmega, GerstnerTime)"
                        " + vec4(GerstnerK1 + GerstnerK2 + GerstnerK3, 0.0, 0.0)";

} // namespace

class EffectBlockTest : public GLTest
{
};

// The sky's layout is fixed, so a program passes only if its members sit at the bytes the model
// writes to. The real programs come first and must leave the log empty; then three altered blocks
// must each be refused.
TEST_F(EffectBlockTest, SkyBlockLayoutIsCheckedMemberByMember)
{
    LogCapture log;
    // Every program whose block the parts take the layout from or check.
    for (const char* name : {"skydome", "clouds", "waterisland/water", "awakening/water", "geometry_atmos",
                             "space/planet", "chargeandblast/tech_shadow", "chargeandblast/head",
                             "chargeandblast/joints"}) {
        RefPtr<Program> program = dataProgram(name);
        ASSERT_TRUE(program) << name << ":\n" << log.text();
        RefPtr<AtmosphereModel> sky = new AtmosphereModel();
        EXPECT_TRUE(sky->setupUniformBlockIndicies(program)) << name << ":\n" << log.text();
    }
    EXPECT_EQ(log.text(), "");

    struct Case
    {
        // Also the name given to the program, which is how the log line can be checked for naming
        // it.
        const char* what;
        const char* block;
        const char* logged;
    };
    // In std140 the seven vec4 fill bytes 0 to 111, BetaMieTheta starts at 112 and
    // DirectionalityFactor fits behind it at 124. A spare vec4 after SunColor moves SunPosition
    // from 16 to 32; a spare float takes byte 124 and moves DirectionalityFactor to 128. In the
    // last case a constant stands in for the missing member, so that the shader still compiles.
    const Case cases[] = {
        // Every name is there, but a member pushed in front moves them all.
        {"extra member", "layout(std140) uniform AtmosphereModel { vec4 SunColor; vec4 Spare; vec4 SunPosition;"
                         " vec4 SunDirection; vec4 EyePosition; vec4 BetaRay; vec4 BetaRayTheta; vec4 BetaMie;"
                         " vec3 BetaMieTheta; float DirectionalityFactor; };\n",
         "SunPosition sits at byte 32"},
        {"a float in between", "layout(std140) uniform AtmosphereModel { vec4 SunColor; vec4 SunPosition;"
                                  " vec4 SunDirection; vec4 EyePosition; vec4 BetaRay; vec4 BetaRayTheta;"
                                  " vec4 BetaMie; vec3 BetaMieTheta; float Spare; float DirectionalityFactor; };\n",
         "DirectionalityFactor sits at byte 128"},
        {"member missing", "layout(std140) uniform AtmosphereModel { vec4 SunColor; vec4 SunPosition;"
                           " vec4 SunDirection; vec4 EyePosition; vec4 BetaRay; vec4 BetaRayTheta; vec4 BetaMie;"
                           " vec3 BetaMieTheta; float Other; };\nconst float DirectionalityFactor = 0.0;\n",
         "no active member DirectionalityFactor"},
    };
    for (const Case& c : cases) {
        RefPtr<Program> program = blockProgram(c.what, c.block, kAtmosphereUse);
        LogCapture refused;
        RefPtr<AtmosphereModel> sky = new AtmosphereModel();
        EXPECT_FALSE(sky->setupUniformBlockIndicies(program)) << c.what;
        // One line even where a whole row of members has moved: the check reports the first
        // misplaced member and no more.
        ASSERT_EQ(refused.lines().size(), 1u) << refused.text();
        EXPECT_TRUE(refused.contains(c.logged)) << c.what << ": " << refused.text();
        EXPECT_TRUE(refused.contains(c.what)) << "the line names the program: " << refused.text();
    }
}

TEST_F(EffectBlockTest, SkyBlockGoesIntoTheNextBlockOfTheRing)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    sky->setEyePosition(Vec3(4.0f, 5.0f, 6.0f));
    RefPtr<UniformBuffer> ring = blockRing(AtmosphereModel::BLOCK_BYTES, 3);
    float expected[32];
    sky->writeBlock(expected);
    // The ring starts at block 0 and setupUniformBlock steps on before it writes, so frames 1, 2,
    // 3 and 4 go to blocks 1, 2, 0 and 1. The fourth shows that a block already used takes the new
    // eye position.
    for (int frame = 1; frame <= 4; ++frame) {
        sky->setEyePosition(Vec3(float(frame), 0.0f, 0.0f));
        sky->writeBlock(expected);
        ASSERT_TRUE(sky->setupUniformBlock(ring));
        EXPECT_EQ(ring->getCurrentBlock(), frame % 3);
        // The offset is asked of the ring, not computed as index times 128, since GL's offset
        // alignment can put the blocks further apart.
        std::vector<float> written = bufferFloats(*ring, ring->getBlockOffset(ring->getCurrentBlock()), 32);
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(written[size_t(i)], expected[i]) << "frame " << frame << ", float " << i;
    }

    LogCapture log;
    // Half the size the sky needs, so it is refused. The null ring below is refused too, and each
    // of the two adds one line to the log.
    EXPECT_FALSE(sky->setupUniformBlock(blockRing(64, 3)));
    EXPECT_TRUE(log.contains("fewer than 128")) << log.text();
    EXPECT_FALSE(sky->setupUniformBlock(nullptr));
    EXPECT_EQ(log.lines().size(), 2u) << log.text();
}

TEST_F(EffectBlockTest, SeaBlockLayoutIsCheckedMemberByMember)
{
    LogCapture log;
    RefPtr<Program> other = dataProgram("awakening/water");
    ASSERT_TRUE(other) << log.text();
    // A throwaway model checks this program, so that sea below still has no offsets when its first
    // write is tried.
    EXPECT_TRUE(RefPtr<WaterModel>(new WaterModel())->setupUniformBlockIndicies(other)) << log.text();
    RefPtr<Program> program = dataProgram("waterisland/water");
    ASSERT_TRUE(program) << log.text();
    RefPtr<WaterModel> sea = new WaterModel();
    // Without the program's offsets nothing can be written, not even the defaults.
    RefPtr<UniformBuffer> ring = blockRing(program->getUniformBlock("GerstnerWaveModel").dataSize, 3);
    EXPECT_FALSE(sea->setupUniformBlock(ring, 0.0f));
    EXPECT_TRUE(log.contains("never taken from a program")) << log.text();
    ASSERT_TRUE(sea->setupUniformBlockIndicies(program)) << log.text();
    // For a member of a block, the program's location entry is compared as the member's byte
    // offset.
    for (int m = 0; m < WaterModel::MEMBER_COUNT; ++m)
        EXPECT_EQ(sea->getMemberOffset(m), program->getUniform(WaterModel::memberName(m)).location);

    struct Case
    {
        const char* what;
        const char* block;
        const char* use;
        const char* logged;
    };
    // The members shared by the three altered blocks. The vec3 GerstnerPhi starts at byte 16
    // whether a vec2 or a vec3 stands before it, so narrowing GerstnerA moves nothing and only its
    // component count gives it away.
    const char* rest = " vec3 GerstnerPhi; vec3 GerstnerKLength; vec3 GerstnerOmega; vec2 GerstnerK1; vec2 GerstnerK2;";
    const std::string narrowA = std::string("layout(std140) uniform GerstnerWaveModel { vec2 GerstnerA;") + rest +
                                " vec2 GerstnerK3; float GerstnerTime; };\n";
    const std::string looseTime = std::string("layout(std140) uniform GerstnerWaveModel { vec3 GerstnerA;") + rest +
                                  " vec2 GerstnerK3; };\nuniform float GerstnerTime;\n";
    const std::string noK3 = std::string("layout(std140) uniform GerstnerWaveModel { vec3 GerstnerA;") + rest +
                             " float GerstnerTime; };\nconst vec2 GerstnerK3 = vec2(0.0);\n";
    const std::string narrowUse = std::string("vec4(GerstnerA, 0.0, 0.0) + ") +
                                  "vec4(GerstnerPhi + GerstnerKLength + GerstnerOmega, GerstnerTime)"
                                  " + vec4(GerstnerK1 + GerstnerK2 + GerstnerK3, 0.0, 0.0)";
    // The c_str pointers stay valid because the strings above live until the end of the test. A
    // plain uniform belongs to no block, hence block -1 for the loose GerstnerTime.
    const Case cases[] = {
        // The offsets exist, but a member is too small for the floats written into it.
        {"GerstnerA a vec2", narrowA.c_str(), narrowUse.c_str(), "GerstnerA (block 0, byte 0, 2 components)"},
        {"GerstnerTime outside the block", looseTime.c_str(), kWaterUse, "GerstnerTime (block -1"},
        {"member missing", noK3.c_str(), kWaterUse, "no active member GerstnerK3"},
    };
    for (const Case& c : cases) {
        RefPtr<Program> bad = blockProgram(c.what, c.block, c.use);
        LogCapture refused;
        // A fresh model for each program, so no offsets from an earlier one can take part.
        RefPtr<WaterModel> other = new WaterModel();
        EXPECT_FALSE(other->setupUniformBlockIndicies(bad)) << c.what;
        ASSERT_EQ(refused.lines().size(), 1u) << refused.text();
        EXPECT_TRUE(refused.contains(c.logged)) << c.what << ": " << refused.text();
    }

    // A buffer whose blocks end before the last member.
    LogCapture small;
    // sea has its offsets by now, so this refusal comes from the block size alone.
    EXPECT_FALSE(sea->setupUniformBlock(blockRing(48, 3), 1.0f));
    EXPECT_TRUE(small.contains("does not fit in the uniform buffer's 48-byte blocks")) << small.text();
}

TEST_F(EffectBlockTest, SeaShaderDisplacesTheMeshLikeTheProcessor)
{
    // The sea's vertex stage, run by transform feedback over chosen rest points, against
    // surfacePosition: the floating things of the parts sit on the drawn waves.
    LogCapture log;
    // Without a fragment stage; vWorld is captured as three floats for each vertex.
    RefPtr<Program> program = dataProgram("waterisland/water", true, {"vWorld"});
    ASSERT_TRUE(program) << log.text();
    RefPtr<WaterModel> sea = new WaterModel();
    ASSERT_TRUE(sea->setupUniformBlockIndicies(program)) << log.text();
    RefPtr<AtmosphereModel> sky = new AtmosphereModel(); // the eye at the origin: full waves all around
    RefPtr<UniformBuffer> skyRing = blockRing(AtmosphereModel::BLOCK_BYTES, 3);
    RefPtr<UniformBuffer> seaRing = blockRing(program->getUniformBlock("GerstnerWaveModel").dataSize, 3);

    // Pairs of rest x and z, five points from the centre out to about 140 away. Each pair is 8
    // bytes, which is the stride set below.
    const std::vector<float> points = {0.0f, 0.0f, 3.5f, -2.0f, -40.0f, 25.0f, 90.0f, 110.0f, 1.0f, 130.0f};
    const int count = int(points.size() / 2);
    RefPtr<VertexBuffer> vertices = new VertexBuffer();
    vertices->setStride(8);
    vertices->addAttribute(VS_POSITION, 0, 2);
    vertices->create();
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(points.size() * sizeof(float)), points.data());
    vertices->unbind();
    RefPtr<BufferObject> captured = new BufferObject(BufferObject::TARGET_TRANSFORM_FEEDBACK);
    captured->create();
    captured->bind();
    // Room for five points of three floats, 60 bytes, filled by GL during the draw.
    captured->bufferData(BufferObject::USAGE_STREAM_READ, GLsizeiptr(count * 3 * sizeof(float)), nullptr);
    captured->unbind();

    WaterRecord moving;
    moving.amplitude = {0.3f, 0.15f, 0.4f};
    moving.direction = {2, 5, 7};
    struct Case
    {
        WaterRecord waves;
        float time;
    };
    RefPtr<Device> device = new Device();
    // Default waves at time zero, then the same moving waves at an early and a late time, where
    // rounding in the phases weighs more.
    for (const Case& c : {Case{WaterRecord(), 0.0f}, Case{moving, 37.25f}, Case{moving, 412.5f}}) {
        ASSERT_TRUE(sea->setWaves(c.waves));
        device->resetDevice();
        ASSERT_TRUE(sky->setupUniformBlock(skyRing));
        // This also sets the time for surfacePosition, which takes none itself, so the comparison
        // below has to follow the write of the same pass.
        ASSERT_TRUE(sea->setupUniformBlock(seaRing, c.time));
        device->setProgram(program);
        device->setMatrix(SM_WORLD, Mat4::identity());
        device->setMatrix(SM_MODEL_VIEW_PROJECTION, Mat4::identity());
        // Bound after the writes, because each write has moved its ring on to another block.
        skyRing->bindBlock(GLuint(program->getUniformBlock("AtmosphereModel").index));
        seaRing->bindBlock(GLuint(program->getUniformBlock("GerstnerWaveModel").index));
        device->setVertexBuffer(vertices);
        captured->bindRange(0, 0, captured->getSize());
        glEnable(GL_RASTERIZER_DISCARD);
        // GL refuses to begin without a program in use and a buffer at the capture binding, and
        // the mode must match the points drawn. Points are captured one by one in order, so point
        // i lands at float 3 * i.
        glBeginTransformFeedback(GL_POINTS);
        device->drawArrays(PT_POINTS, 0, count);
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        std::vector<float> result = bufferFloats(*captured, 0, count * 3);
        for (int i = 0; i < count; ++i) {
            const Vec3 expected = sea->surfacePosition(Vec2(points[size_t(2 * i)], points[size_t(2 * i + 1)]));
            // Single-precision phases in the shader: a few ten-thousandths at large times.
            const float tolerance = c.time > 100.0f ? 1e-3f : 2e-4f;
            EXPECT_NEAR(result[size_t(3 * i)], expected.x, tolerance) << "x at point " << i << ", time " << c.time;
            EXPECT_NEAR(result[size_t(3 * i + 1)], expected.y, tolerance) << "y at point " << i << ", time " << c.time;
            EXPECT_NEAR(result[size_t(3 * i + 2)], expected.z, tolerance) << "z at point " << i << ", time " << c.time;
        }
    }
    device->resetDevice();
    // Takes the captured buffer off the indexed binding point, so it does not stay attached to the
    // context after the test.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    EXPECT_EQ(log.text(), "");
}
