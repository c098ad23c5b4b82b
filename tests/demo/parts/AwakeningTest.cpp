// The awakening part built from the real data tree on a real context, drawn at chosen beats.
#include "parts/Awakening.h"

#include "PartFixture.h"

#include "io/FramebufferLibrary.h"
#include "rend/StandardMatrix.h"
#include "support/LogCapture.h"

using AwakeningTest = PartTest;

TEST_F(AwakeningTest, TheCompositeReadsDepthWithTheRangeOfTheCameraThatDrewIt)
{
    LogCapture log;
    RefPtr<Awakening> part = new Awakening();
    ASSERT_TRUE(part->initiate()) << log.text();
    // From 464 to 480 the scene is seen through the shadow camera, which the shadow pass left
    // with a far plane of 256.
    const struct
    {
        float beat;
        size_t camera;
        float farPlane;
    } cases[] = {{402.0f, 0, 1024.0f}, {470.0f, 3, 256.0f}, {484.0f, 2, 1024.0f}, {478.0f, 3, 256.0f}};
    for (const auto& c : cases) {
        frame(*part, c.beat);
        EXPECT_EQ(part->getMainCamera(), part->getCameras()[c.camera]) << "beat " << c.beat;
        const std::array<float, 4> expected = {1.0f, c.farPlane, c.farPlane - 1.0f, -c.farPlane};
        EXPECT_EQ(part->getBlitEngine()->getCameraRange(), expected) << "beat " << c.beat;
    }
    EXPECT_EQ(log.text().find(" : GL_"), std::string::npos) << log.text();
    part->terminate();
}

TEST_F(AwakeningTest, TheShadowMapHoldsTheMachineSeenFromTheShadowCamera)
{
    LogCapture log;
    RefPtr<Awakening> part = new Awakening();
    ASSERT_TRUE(part->initiate()) << log.text();
    frame(*part, 490.0f);

    // The machine stands in the middle of the map; the sea is not drawn into it.
    const RefPtr<Framebuffer> shadow = FramebufferLibrary::instance().find("shadow");
    const int size = shadow->getWidth();
    std::vector<float> depth(size_t(size) * size);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shadow->getID());
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    float nearest = 1.0f;
    for (int y = size / 3; y < 2 * size / 3; ++y)
        for (int x = size / 3; x < 2 * size / 3; ++x)
            nearest = std::min(nearest, depth[size_t(y) * size + x]);
    EXPECT_LT(nearest, 0.99f) << "nothing in the middle of the shadow map";
    EXPECT_EQ(depth[0], 1.0f) << "the corner holds sea, which casts no shadow";

    // After the pass: offset off, the main camera back, the map's matrix kept for the scene.
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(part->getCamera(), part->getMainCamera());
    const Camera& light = *static_cast<const Camera*>(part->getCameras().back().get());
    EXPECT_EQ(light.getFar(), 256.0f);
    EXPECT_EQ(s_device->getMatrix4(SM_TEXTURE), ForwardScene::shadowTextureMatrix(light));
    // The body's place maps into the middle of the map.
    const Vec4 body = ForwardScene::shadowTextureMatrix(light) * Vec4(part->getLegs()->getBody()->getWorldPosition(), 1.0f);
    EXPECT_NEAR(body.x / body.w, 0.5f, 0.02f);
    EXPECT_NEAR(body.y / body.w, 0.5f, 0.02f);
    EXPECT_EQ(log.text().find(" : GL_"), std::string::npos) << log.text();
    part->terminate();
}

TEST_F(AwakeningTest, AFrameFarFromTheLastReplaysWhatStillShows)
{
    // Pictures of single beats: the part first lives through the beats whose marks and light
    // balls can still be seen.
    LogCapture log;
    RefPtr<Awakening> part = new Awakening();
    ASSERT_TRUE(part->initiate()) << log.text();
    frame(*part, 400.0f);
    frame(*part, 490.0f);
    int shown = 0;
    for (const Particle& mark : part->getLegs()->getTrailMarks().getParticles()->m_particles)
        if (mark.tangent.y > 0.0f) {
            ++shown;
            EXPECT_GE(mark.color.x, 474.0f);
            EXPECT_LE(mark.color.x, 490.0f);
        }
    // The walking feet leave a mark a beat or so apart on each leg; one frame alone could
    // write at most one per leg.
    EXPECT_GT(shown, 4 * 4);
    for (const Particle& ball : part->getLightBalls()->m_particles) {
        EXPECT_GE(ball.tangent.z, 0.0f);
        EXPECT_LE(ball.tangent.z, 1.0f);
        EXPECT_GE(ball.color.z, 489.0f) << "every ball lives at most half a beat";
    }
    EXPECT_EQ(log.text().find(" : GL_"), std::string::npos) << log.text();
    part->terminate();
}
