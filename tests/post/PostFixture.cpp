/*
 * Gives the post tests a fresh device and libraries, and the means to feed an engine and measure
 * its result. A picture is uploaded as a float texture, an engine draws from it into a float
 * target, and the target is read back into a picture whose light and symmetry can be checked.
 * Float formats keep small differences that 8-bit targets would round away. The GL helpers need
 * the context that the base fixture provides.
 */
#include "PostFixture.h"

#include "io/ResourceLibraries.h"
#include "io/ShaderLoader.h"
#include "math/Perlin.h"
#include "rend/SampleSetBuilder.h"
#include "startup/Preloader.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>

double Image::sum(int channel) const
{
    // Summed in double so that faint texels are not lost against a large running total.
    double total = 0.0;
    for (const Rgba& p : pixels)
        total += p[channel];
    return total;
}

float Image::mirrorError(float cx, float cy, int channel) const
{
    float worst = 0.0f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mirror of x is 2cx - x: about centre 32, column 30 pairs with 34; about the
            // corner 31.5, column 31 pairs with 32.
            const int mx = static_cast<int>(std::lround(2.0f * cx - static_cast<float>(x)));
            const int my = static_cast<int>(std::lround(2.0f * cy - static_cast<float>(y)));
            // A pixel is skipped when either mirror falls outside. With cx 32 and width 64, column
            // 0 would pair with 64 and is not compared.
            if (mx < 0 || mx >= width || my < 0 || my >= height)
                continue;
            const float v = at(x, y)[channel];
            worst = std::max({worst, std::abs(v - at(mx, y)[channel]), std::abs(v - at(x, my)[channel])});
        }
    }
    return worst;
}

void PostTest::SetUp()
{
    GLTest::SetUp();
    ResourceLibraries::initiate();
    Perlin::instance().init();
    m_device = new Device();
    m_device->resetDevice();
}

void PostTest::TearDown()
{
    m_device->setBackbuffer(64, 64);
    m_device->resetDevice();
    // The fixture lets go of its device before the libraries are terminated.
    m_device = nullptr;
    ResourceLibraries::terminate();
    MultiPassEngine::releaseQuad();
    Perlin::destroy();
}

RefPtr<Program> loadDataProgram(const std::string& name)
{
    // Capturing starts before the load so that a failure can print the loader's messages.
    LogCapture log;
    RefPtr<ShaderLoader> loader = new ShaderLoader();
    const std::string shaders = std::string(KV_SOURCE_DIR) + "/data/shaders/";
    loader->setBaseDirectory(shaders);
    RefPtr<Program> program = Preloader::loadProgram(*loader, shaders + name, name, false);
    EXPECT_TRUE(program != nullptr) << name << ":\n" << log.text();
    return program;
}

namespace {

void clampedLinear(Texture2D& texture, int32_t filter)
{
    TextureState state = texture.getTextureState();
    state.magFilter = filter;
    state.minFilter = filter;
    state.wrapS = CLAMP_TO_EDGE;
    state.wrapT = CLAMP_TO_EDGE;
    // With comparison on, sampling a depth texture would give a pass or fail result instead of the
    // stored depth.
    state.depthCompare = false;
    texture.setTextureState(state);
}

} // namespace

RefPtr<Texture2D> floatTexture(const Image& image)
{
    RefPtr<Texture2D> texture = new Texture2D();
    EXPECT_TRUE(texture->create(image.width, image.height, PF_RGBA32F));
    texture->bind();
    texture->uploadData(image.pixels.data());
    clampedLinear(*texture, LINEAR);
    texture->unbind();
    return texture;
}

RefPtr<Framebuffer> floatTarget(int width, int height)
{
    RefPtr<Texture2D> colour = floatTexture(Image(width, height));
    RefPtr<Framebuffer> target = new Framebuffer();
    target->addAttachment(ATTACHMENT_COLOR0, colour);
    target->setSize(width, height);
    EXPECT_TRUE(target->create());
    return target;
}

RefPtr<Texture2D> depthTexture(int width, int height, const std::vector<float>& depth)
{
    RefPtr<Texture2D> texture = new Texture2D();
    EXPECT_TRUE(texture->create(width, height, PF_DEPTH24));
    texture->bind();
    texture->uploadData(depth.data());
    // NEAREST keeps neighbouring depths from being blended into values that no surface has.
    clampedLinear(*texture, NEAREST);
    texture->unbind();
    return texture;
}

Image readTarget(const Framebuffer& target)
{
    Image image(target.getWidth(), target.getHeight());
    // llvmpipe's rasterizer threads can still be clearing a target that saw only a clear when
    // the read starts (about one read in six under load); wait for them.
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.getID());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read buffer belongs to the bound framebuffer, so the window has to be bound again before
    // GL_BACK is chosen.
    glReadBuffer(GL_BACK);
    return image;
}

Image readWindow(int width, int height)
{
    Image image(width, height);
    // GL_BACK is valid only while the window's framebuffer is bound for reading, which readTarget
    // restores when it ends.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, image.pixels.data());
    return image;
}

MultiPassEngine::SamplerSets pingPongSets(const RefPtr<Program>& program, const Framebuffer& temp,
                                          const Framebuffer& dest)
{
    SampleSetBuilder builder;
    builder.setProgram(program);
    MultiPassEngine::SamplerSets sets;
    for (const RefPtr<Texture>& texture :
         {temp.getAttachment(ATTACHMENT_COLOR0), dest.getAttachment(ATTACHMENT_COLOR0)}) {
        // Each texture gets a new set, so the second "tex" mapping does not replace the first.
        builder.newSamplerSet();
        EXPECT_TRUE(builder.mapSampler("tex", texture));
        sets.push_back(builder.getSamplerSet());
    }
    return sets;
}

void downsampleFrom(MultiPassEngine& engine, const RefPtr<Texture>& scene)
{
    RefPtr<Program> program = loadDataProgram("post/downsample");
    // A failed load returns from this function only; the caller goes on with an engine that has no
    // downsample.
    ASSERT_TRUE(program);
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    EXPECT_TRUE(builder.mapSampler("tex", scene));
    engine.setDownsample(program, builder.getSamplerSet());
}

float depthValue(float z, float nearZ, float farZ)
{
    // Depth is linear in 1/z: the near plane gives 0 and the far plane 1. With the range 1 to
    // 1024, z = 2 already gives 0.5 / 0.99902, about 0.5005.
    return (1.0f / nearZ - 1.0f / z) / (1.0f / nearZ - 1.0f / farZ);
}

std::vector<float> uniformValues(const Program& program, const char* name, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    // GL is not told the size of the vector, so count must cover every float of the uniform.
    glGetUniformfv(program.getID(), program.getUniform(name).location, values.data());
    return values;
}
