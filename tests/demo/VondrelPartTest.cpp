// The closing part built from the built data tree on a real context: what its scene holds,
// what an update chooses and what a frame leaves on the device.
#include "parts/Vondrel.h"

#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include "io/FramebufferLibrary.h"
#include "io/ResourceLibraries.h"
#include "post/MultiPassEngine.h"
#include "rend/Device.h"
#include "scene/LightwaveSceneLoader.h"
#include "scenegraph/LookAtCamera.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <filesystem>

namespace {

class VondrelPartTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ResourceLibraries::initiate();
        m_device = new Device();
        m_device->resetDevice();
        ASSERT_TRUE(RenderTargets::create(m_device, 160, 90, 64, 64));
        Preloader preloader(builtDataPath() + "/");
        ASSERT_TRUE(preloader.loadPrograms() && preloader.loadTextures() && preloader.loadMeshes());
        // The part opens its files under data/ in the working directory, as the program does.
        linkDataTree(m_dir.path());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        m_device->setBackbuffer(64, 64);
        m_device->resetDevice();
        m_device = nullptr;
        ResourceLibraries::terminate();
        // The post engines' shared quad lives in this suite's context: the next suite makes its own.
        MultiPassEngine::releaseQuad();
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
    RefPtr<Device> m_device;
};

} // namespace

TEST_F(VondrelPartTest, TheSceneFileBecomesCamerasCreditsAndAShadowLookup)
{
    LogCapture log;
    RefPtr<Vondrel> part = new Vondrel();
    ASSERT_TRUE(part->initiate()) << log.text();

    // Four plain cameras, the last one also the light's.
    ASSERT_EQ(part->getCameras().size(), 4u);
    for (const RefPtr<Node>& camera : part->getCameras()) {
        EXPECT_EQ(camera->getType(), Node::NT_CAMERA);
        EXPECT_EQ(dynamic_cast<LookAtCamera*>(camera.get()), nullptr);
    }
    EXPECT_EQ(part->getShadowCamera(), part->getCameras().back());

    // One credit over each of islands 1 to 6, seven units above its deck, cells 0 to 3 in turn.
    LightwaveSceneLoader scene;
    ASSERT_TRUE(scene.load("data/scenes/vondrel.lws"));
    const std::vector<Particle>& credits = part->getCredits()->m_particles;
    ASSERT_EQ(credits.size(), 6u);
    for (size_t i = 0; i < credits.size(); ++i) {
        SCOPED_TRACE("credit " + std::to_string(i));
        const LightwaveItem& island = scene.m_items[i + 1];
        EXPECT_FLOAT_EQ(credits[i].position.x, island.channels[0]->evaluate(0.0f));
        EXPECT_FLOAT_EQ(credits[i].position.y, island.channels[1]->evaluate(0.0f) + 0.5f + 7.0f);
        EXPECT_FLOAT_EQ(credits[i].position.z, island.channels[2]->evaluate(0.0f));
        EXPECT_EQ(credits[i].color.z, static_cast<float>(i % 4));
    }

    // Beat 700 lies in the third camera's shot.
    RefPtr<Device> device = m_device;
    device->resetDevice();
    part->onUpdate(700.0f);
    EXPECT_EQ(part->getCamera(), part->getCameras()[2]);
    EXPECT_FLOAT_EQ(part->getScene()->getTime(), 700.0f);
    for (const Particle& credit : credits) {
        EXPECT_EQ(credit.tangent.y, 1.0f);
        EXPECT_TRUE(credit.tangent.z >= 0.0f && credit.tangent.z <= 1.0f) << credit.tangent.z;
    }

    part->onDraw(device, 700.0f);
    // The frame ends with the shadow camera's lookup on the device, made for the square map
    // and the pass's 45 degrees from 1 to 256, and the main camera current again.
    const Camera& shadow = static_cast<const Camera&>(*part->getShadowCamera());
    EXPECT_EQ(shadow.getProjectionMatrix(), Mat4::perspective(45.0f, 1.0f, 1.0f, 256.0f));
    EXPECT_EQ(device->getMatrix4(SM_TEXTURE),
              Vondrel::shadowTextureMatrix(shadow.getProjectionMatrix(), shadow.getViewMatrix()));
    EXPECT_EQ(part->getCamera(), part->getCameras()[2]);
    EXPECT_FALSE(log.contains(" : GL_")) << log.text();
    EXPECT_FALSE(log.contains("missing")) << log.text();
    part->terminate();
}
