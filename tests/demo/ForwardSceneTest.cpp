// The pieces every part stands on, on a real context: particle buffers, the lens flare and
// a forward scene drawn through its camera into its target.
#include "effects/DrawableParticleSystem.h"
#include "effects/LensFlare.h"
#include "effects/ParticleSystem.h"
#include "parts/ForwardScene.h"

#include "startup/Preloader.h"

#include "io/ProgramLibrary.h"
#include "io/ShaderLoader.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "rend/PrimitiveType.h"
#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/SceneFixture.h"
#include "support/PointsScene.h"
#include "support/ProgramRunner.h"

#include <cstring>

namespace {

// Reads the start of the buffer back from OpenGL, so the tests check what was uploaded and not the
// array it came from. The buffer must hold at least floats * 4 bytes: a longer read is a GL error
// and leaves the vector's zeros.
std::vector<float> bufferContents(const VertexBuffer& buffer, size_t floats)
{
    std::vector<float> values(floats);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.getID());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// Counts pixels with any colour in them. Alpha is left out, so a target cleared to opaque black
// counts 0.
int litPixels(const std::vector<uint8_t>& rgba)
{
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return lit;
}

} // namespace

TEST_F(SceneTest, ParticlesUploadTheirTwelveFloatsAndGrowSafely)
{
    RefPtr<Program> points = PointsScene::pointProgram();
    LogCapture log;
    RefPtr<ParticleSystem> system = new ParticleSystem();
    ASSERT_TRUE(system->initiate(3));
    system->m_particles[1].position = Vec3(1, 2, 3);
    system->m_particles[2].color = Vec3(7, 8, 9);
    ASSERT_TRUE(system->upload());
    // Three particles of 12 floats each, with position at 0, colour at 6 and tangent at 9 within a
    // particle. So particle 1's position starts at 12 and particle 2's colour at 2 * 12 + 6 = 30.
    std::vector<float> got = bufferContents(*system->getVertexBuffer(), 36);
    EXPECT_EQ(got[11], 1.0f) << "tangent z starts at 1";
    EXPECT_EQ((std::vector<float>(got.begin() + 12, got.begin() + 15)), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<float>(got.begin() + 30, got.begin() + 33)), (std::vector<float>{7, 8, 9}));

    // A second initiate grows the array and the buffer with it: the upload stays inside.
    ASSERT_TRUE(system->initiate(2));
    // initiate() adds to what is there: 3 + 2 = 5 particles, 240 bytes at 48 each. The last one
    // starts at float 4 * 12 = 48.
    EXPECT_EQ(system->size(), 5);
    system->m_particles[4].position = Vec3(4, 5, 6);
    ASSERT_TRUE(system->upload());
    EXPECT_GE(system->getVertexBuffer()->getSize(), 5 * 48);
    got = bufferContents(*system->getVertexBuffer(), 60);
    EXPECT_EQ((std::vector<float>(got.begin() + 48, got.begin() + 51)), (std::vector<float>{4, 5, 6}));

    // No particles: nothing to upload, nothing drawn, no error.
    RefPtr<ParticleSystem> empty = new ParticleSystem();
    ASSERT_TRUE(empty->initiate(0));
    EXPECT_TRUE(empty->upload());
    RefPtr<DrawableParticleSystem> drawable = new DrawableParticleSystem(empty);
    RefPtr<Device> device = m_device;
    device->setProgram(points);
    drawable->onDraw(device, 0.0f);
    EXPECT_EQ(m_device->getFrameCounters().issued[CALL_DRAW], 0u);
    EXPECT_EQ(log.text(), "");
}


TEST_F(SceneTest, AForwardSceneDrawsItsCameraViewIntoItsTarget)
{
    RefPtr<PointsScene> part = new PointsScene(sceneTarget(64, 32), PointsScene::pointProgram());
    LogCapture log;
    RefPtr<Framebuffer> target = part->target();
    ASSERT_TRUE(part->initiate());
    // One point straight ahead, one behind the camera: only the first can be seen.
    part->m_points->m_particles[0] = Particle{Vec3(0, 0, -5), Vec3(), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    part->m_points->m_particles[1] = Particle{Vec3(0, 0, 5), Vec3(), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    ASSERT_TRUE(part->m_points->upload());

    part->onUpdate(10.5f);
    EXPECT_EQ(part->getScene()->getTime(), 10.5f);
    RefPtr<Device> device = m_device;
    device->resetDevice();
    part->onDraw(device, 10.5f);

    // The projection reached the device for the target's aspect, 2:1.
    const Mat4& projection = m_device->getMatrix4(SM_PROJECTION);
    // A perspective matrix scales x by the y scale divided by the aspect, so m[5] / m[0] gives
    // back 64 / 32 = 2.
    EXPECT_NEAR(projection.m[5] / projection.m[0], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(part->getInvViewport()[0], 1.0f / 64.0f);

    std::vector<uint8_t> pixels = readTarget(*target);
    EXPECT_EQ(litPixels(pixels), 64) << "one 8x8 point";
    const size_t centre = (16 * 64 + 32) * 4;
    EXPECT_EQ(pixels[centre], 255) << "the red point sits in the middle of the picture";
    // The point behind the camera lies on the same axis and is green, so a zero here shows it left
    // nothing on the middle pixel. The count of 64 alone would not tell if the two overlapped.
    EXPECT_EQ(pixels[centre + 1], 0);
    EXPECT_EQ(log.text(), "");
    part->terminate();
    part->terminate();
}

TEST_F(SceneTest, AForwardSceneWithoutACameraDoesNotStart)
{
    RefPtr<PointsScene> part = new PointsScene(sceneTarget(8, 8), PointsScene::pointProgram());
    LogCapture log;
    part->m_withCamera = false;
    EXPECT_FALSE(part->initiate());
    EXPECT_TRUE(log.contains("ForwardScene: the scene has no framebuffer or no camera")) << log.text();
    // terminate() also has to cope with a part whose initiate() failed.
    part->terminate();
}

namespace {

// Adds the resource libraries to the scene fixture. They start without the flare's program and
// texture, so a test chooses what can be found: both through addFlareResources(), or one by adding
// it alone.
class LensFlareTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ResourceLibraries::initiate();
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the libraries hold GL programs and textures, so they go while
        // the scene fixture is still up.
        ResourceLibraries::terminate();
        SceneTest::TearDown();
    }
    // The flare's own program from the data tree; a white picture stands in for its texture.
    void addFlareResources()
    {
        ProgramLibrary::instance().add("lensflare", loadedProgram("lensflare"));
        RefPtr<Texture2D> white = new Texture2D();
        const std::vector<uint8_t> texels(4 * 4 * 4, 255);
        ASSERT_TRUE(white->create(4, 4, PF_RGBA8));
        white->bind();
        white->uploadData(texels.data());
        white->unbind();
        setupImageDefaults(white);
        TextureLibrary::instance().add("lensflares.jpg", white);
    }
    static RefPtr<Program> loadedProgram(const std::string& name);
};

} // namespace

// A failed load marks the test as failed but does not stop it: the empty pointer is still returned
// to the caller.
RefPtr<Program> LensFlareTest::loadedProgram(const std::string& name)
{
    ShaderLoader loader;
    loader.setBaseDirectory(builtDataPath() + "/shaders/");
    RefPtr<Program> program = Preloader::loadProgram(loader, builtDataPath() + "/shaders/" + name, name, false);
    EXPECT_TRUE(program) << name;
    return program;
}

// The program is looked up before the texture: with neither present the message names the program,
// and adding it alone moves the failure on to the texture. The same flare is started again after
// failing.
TEST_F(LensFlareTest, MissingProgramOrTextureFailsTheStart)
{
    LogCapture log;
    RefPtr<LensFlare> flare = new LensFlare();
    EXPECT_FALSE(flare->initiate(1.0f));
    EXPECT_TRUE(log.contains("LensFlare: missing program lensflare"));
    ProgramLibrary::instance().add("lensflare", loadedProgram("lensflare"));
    EXPECT_FALSE(flare->initiate(1.0f));
    EXPECT_TRUE(log.contains("LensFlare: missing texture lensflares.jpg"));
}

TEST_F(LensFlareTest, TheFlareShowsWithTheSunAheadAndHidesWithItBehind)
{
    LogCapture log;
    addFlareResources();
    RefPtr<LensFlare> flare = new LensFlare();
    ASSERT_TRUE(flare->initiate(1.0f));
    EXPECT_FLOAT_EQ(flare->getElement(0).halfSize, 0.35f);

    // Light at (0.5, 0.5): the element at 2.0 mirrors it, the one at -0.5 lies beyond it.
    flare->update(Vec2(0.5f, 0.5f), 1.0f);
    // Ten elements of 4 corners, 7 floats a corner: 40 * 7 = 280 floats.
    std::vector<float> quads = bufferContents(*flare->getVertexBuffer(), 40 * 7);
    auto centre = [&](int element) {
        const float* v = &quads[static_cast<size_t>(element) * 4 * 7];
        // Corners 0 and 2 lie diagonally opposite, 14 floats apart, so their average is the quad's
        // middle.
        return Vec2((v[0] + v[14]) / 2.0f, (v[1] + v[15]) / 2.0f);
    };
    // An element at t sits at light * (1 - t): 0.5 * (1 - 2) = -0.5 for element 9, and 0.5 * (1 +
    // 0.5) = 0.75 for element 0.
    EXPECT_NEAR(centre(9).x, -0.5f, 1e-6f);
    EXPECT_NEAR(centre(0).y, 0.75f, 1e-6f);

    RefPtr<Framebuffer> target = sceneTarget(32, 32);
    RefPtr<Device> device = m_device;
    const float black[4] = {0, 0, 0, 1};
    const Mat4 projection = Mat4::perspective(60.0f, 1.0f, 1.0f, 100.0f);
    const Mat4 view; // the eye at the origin, looking down -z
    // At z = 50 the projected point alone would mislead: dividing by w = -50 puts the light near
    // (-0.10, -0.07), inside the picture, although it is behind the eye. At z = 0, w is 0 and the
    // division has no usable result.
    for (float z : {-50.0f, 50.0f, 0.0f}) {
        SCOPED_TRACE(z);
        device->resetDevice();
        device->setFramebuffer(target);
        // Each pass starts from black, or the ghosts drawn in the first would be counted in the
        // next two.
        device->clearColorBuffer(0, black);
        flare->update(projection, view, Vec3(3.0f, 2.0f, z), 1.0f);
        flare->draw(device);
        const int lit = litPixels(readTarget(*target));
        if (z < 0.0f) {
            EXPECT_TRUE(flare->isVisible());
            EXPECT_GT(lit, 0) << "sun ahead: ghosts on screen";
        } else {
            EXPECT_FALSE(flare->isVisible());
            EXPECT_EQ(lit, 0) << "sun behind or beside the eye: no flare";
        }
    }
    device->setBackbuffer(64, 64);
    EXPECT_EQ(log.text(), "");
}
