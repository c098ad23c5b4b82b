// The start-up's own pieces on a real context: render targets sized from the settings and
// the preloading of the built data tree into the libraries.
#include "showformats/PreloadLists.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "rend/Texture2D.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <string>

namespace {

class StartupTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ResourceLibraries::initiate();
        m_device = new Device();
    }
    void TearDown() override
    {
        m_device = nullptr;
        ResourceLibraries::terminate();
    }
    RefPtr<Device> m_device;
};

int32_t widthOf(const char* framebuffer)
{
    return FramebufferLibrary::instance().find(framebuffer)->getWidth();
}

} // namespace

TEST_F(StartupTest, RenderTargetsFollowTheSettingsWidth)
{
    struct Case
    {
        int32_t width;
        int32_t shadow;
        int32_t half;
        int32_t quarter;
    };
    // Only the width picks the shadow map; halves and quarters round down.
    const Case cases[] = {{1024, 1024, 512, 256}, {1025, 2048, 512, 256}, {1279, 2048, 639, 319}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(RenderTargets::create(m_device, c.width, 9, 64, 64));
        EXPECT_EQ(RenderTargets::shadowMapSize(c.width), c.shadow);
        EXPECT_EQ(widthOf("shadow"), c.shadow);
        EXPECT_EQ(FramebufferLibrary::instance().find("shadow")->getHeight(), c.shadow);
        // The blurs at a quarter of the size each way.
        for (const char* quarter : {"blur", "blur_temp", "dof"}) {
            EXPECT_EQ(widthOf(quarter), c.quarter) << quarter;
            EXPECT_EQ(FramebufferLibrary::instance().find(quarter)->getHeight(), 2) << quarter;
        }
        // Occlusion at half width, every row kept.
        EXPECT_EQ(widthOf("ssao_buffer"), c.half);
        EXPECT_EQ(FramebufferLibrary::instance().find("ssao_buffer")->getHeight(), 9);
        EXPECT_EQ(widthOf("backbuffer"), c.width);
        EXPECT_EQ(widthOf("freeze_frames"), 1024);
        EXPECT_EQ(widthOf("upscale"), c.width);
        EXPECT_EQ(FramebufferLibrary::instance().size(), 8u);
        EXPECT_EQ(TextureLibrary::instance().size(), 10u);
        // A frame at half the size is drawn in the scene target's corner, each side rounded.
        ASSERT_TRUE(RenderTargets::setScale(0.5f));
        EXPECT_EQ(FramebufferLibrary::instance().find("backbuffer")->getDrawnWidth(), (c.width + 1) / 2);
        EXPECT_EQ(FramebufferLibrary::instance().find("backbuffer")->getDrawnHeight(), 5);
        EXPECT_EQ(widthOf("backbuffer"), c.width);
        // The scene depth is sampled plainly, the shadow map with comparison.
        EXPECT_FALSE(TextureLibrary::instance().find("backbuffer_depth")->getTextureState().depthCompare);
        EXPECT_TRUE(TextureLibrary::instance().find("shadow_depth")->getTextureState().depthCompare);
        EXPECT_EQ(TextureLibrary::instance().find("backbuffer_depth")->getTextureState().magFilter, NEAREST);
        // The window is the target again afterwards.
        EXPECT_EQ(m_device->getFramebuffer(), nullptr);
        ResourceLibraries::terminate();
        ResourceLibraries::initiate();
    }
}

TEST_F(StartupTest, PreloadFillsTheLibrariesInOrderAndKeepsEntriesAlreadyThere)
{
    // A name already taken keeps its object: the loaded one is dropped.
    RefPtr<Texture2D> placeholder = new Texture2D();
    ASSERT_TRUE(placeholder->create(2, 2, PF_RGBA8));
    TextureLibrary::instance().add("white.png", placeholder);

    std::vector<float> progress;
    Preloader preloader(builtDataPath() + "/", [&](float done) { progress.push_back(done); });
    ASSERT_TRUE(preloader.loadPrograms());
    ASSERT_TRUE(preloader.loadTextures());
    ASSERT_TRUE(preloader.loadMeshes());

    EXPECT_EQ(ProgramLibrary::instance().size(), PreloadLists::programsWithGeometry().size() +
                                                     PreloadLists::programs().size());
    EXPECT_EQ(TextureLibrary::instance().size(), PreloadLists::textures().size());
    EXPECT_EQ(MeshLibrary::instance().size(), PreloadLists::meshes().size());
    EXPECT_EQ(TextureLibrary::instance().find("white.png").get(), placeholder.get());

    ASSERT_EQ(progress.size(), static_cast<size_t>(Preloader::itemCount()));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // Default sampling, the DDS's own mip chain, and the three adjustments.
    auto state = [](const char* name) { return TextureLibrary::instance().find(name)->getTextureState(); };
    EXPECT_EQ(state("earth_day.jpg").minFilter, LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(state("earth_day.jpg").wrapT, REPEAT);
    EXPECT_EQ(state("mountains-256.dds").minFilter, LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(state("grass-4.png").wrapT, CLAMP_TO_EDGE);
    EXPECT_EQ(state("grass-4.png").wrapS, REPEAT);
    EXPECT_EQ(state("ribbon_mask.jpg").minFilter, LINEAR);
    EXPECT_EQ(state("ribbon_mask.jpg").wrapT, CLAMP_TO_EDGE);
    EXPECT_EQ(state("color_map5.png").minFilter, LINEAR);
    EXPECT_EQ(state("color_map5.png").wrapS, CLAMP_TO_EDGE);
}
