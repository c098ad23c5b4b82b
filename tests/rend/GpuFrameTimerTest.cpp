// Frames timed on the GPU without waiting for it, and targets drawn in a corner only.
#include "rend/Device.h"
#include "rend/Framebuffer.h"
#include "rend/GpuFrameTimer.h"
#include "rend/Texture2D.h"
#include "support/TestGL.h"

#include <array>

TEST_F(GLTest, GpuFrameTimerHandsBackEachFramesTimeWithItsTagOnceGLHasIt)
{
    RefPtr<GpuFrameTimer> timer = new GpuFrameTimer();
    ASSERT_TRUE(timer->create()) << "llvmpipe has timer queries";
    EXPECT_FALSE(timer->takeFinished()) << "nothing timed yet";
    for (int i = 0; i < GpuFrameTimer::DEPTH + 1; ++i) {
        timer->beginFrame();
        glClear(GL_COLOR_BUFFER_BIT);
        timer->endFrame(0.5f + 0.1f * static_cast<float>(i));
    }
    // A frame begun while every query waits is not timed.
    EXPECT_EQ(timer->waiting(), GpuFrameTimer::DEPTH);
    glFinish();
    for (int i = 0; i < GpuFrameTimer::DEPTH; ++i) {
        const std::optional<GpuFrameTimer::Result> result = timer->takeFinished();
        ASSERT_TRUE(result);
        EXPECT_FLOAT_EQ(result->tag, 0.5f + 0.1f * static_cast<float>(i)) << "oldest first";
        // llvmpipe answers its first query with the clock itself (hours since boot), and later
        // ones with what issuing a clear took: only the order and the tags are the driver's
        // promise here. The controller takes the median of three, so one such value is no trend.
        if (i > 0) {
            EXPECT_LT(result->ms, 1000.0);
        }
    }
    EXPECT_FALSE(timer->takeFinished());
    EXPECT_EQ(timer->waiting(), 0);
}

TEST_F(GLTest, DeviceDrawsIntoTheDrawnCornerOfATarget)
{
    RefPtr<Texture2D> colour = new Texture2D();
    ASSERT_TRUE(colour->create(32, 32, PF_RGBA8));
    RefPtr<Framebuffer> target = new Framebuffer();
    target->addAttachment(ATTACHMENT_COLOR0, colour);
    target->setSize(32, 32);
    ASSERT_TRUE(target->create());
    EXPECT_EQ(target->getDrawnWidth(), 32);

    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    RefPtr<Device> device = new Device();
    for (const Case& c : {Case{16, 8, 16, 8}, Case{0, -3, 1, 1}, Case{40, 32, 32, 32}}) {
        target->setDrawnSize(c.width, c.height);
        device->setBackbuffer(64, 64);
        device->setFramebuffer(target);
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, c.expectedWidth, c.expectedHeight}));
        std::array<GLint, 4> scissor{};
        glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
        EXPECT_EQ(scissor, viewport);
    }
    target->setSize(32, 32);
    EXPECT_EQ(target->getDrawnHeight(), 32) << "a new size is drawn whole";
    device->setBackbuffer(64, 64);
}
