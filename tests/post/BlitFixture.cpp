/*
 * Prepares the surroundings the composite tests draw in. The shader programs are loaded once per
 * suite into a shared map, and each test then creates fresh render targets and registers those
 * programs and two generated pictures in the libraries. The fill and clear helpers look their
 * targets up in those libraries by name, so they depend on SetUp having run.
 */
#include "BlitFixture.h"

#include "formats/RecordIO.h"
#include "io/FramebufferLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"
#include "startup/RenderTargets.h"

#include <algorithm>
#include <cmath>
#include <sstream>

std::map<std::string, RefPtr<Program>>* BlitTest::s_programs = nullptr;

namespace {

constexpr const char* kPrograms[] = {
    "post/blur",        "post/glow",          "post/lightstreaks",  "post/motion_blur",
    "post/radial_blur", "post/downsample",    "post/upscale",       "ssao/ssao4",
    "post/blit",        "post/blit_ssao",     "post/blit_glow",     "post/blit_glow_ssao",
    "post/blit_dof",    "post/blit_dof_ssao", "post/blit_dof_glow", "post/blit_dof_glow_ssao",
};

void addPicture(const char* name, int width, int height, const std::vector<uint8_t>& pixels, int32_t wrap)
{
    RefPtr<Texture2D> texture = new Texture2D();
    ASSERT_TRUE(texture->create(width, height, PF_RGBA8));
    texture->bind();
    texture->uploadData(pixels.data());
    TextureState state = texture->getTextureState();
    state.minFilter = LINEAR;
    state.wrapS = state.wrapT = wrap;
    texture->setTextureState(state);
    texture->unbind();
    TextureLibrary::instance().add(name, texture);
}

uint8_t toByte(float v)
{
    // Clamping comes first because a value outside 0..255 would wrap in the cast to a byte. 0.5
    // becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void BlitTest::SetUpTestSuite()
{
    PostTest::SetUpTestSuite();
    s_programs = new std::map<std::string, RefPtr<Program>>();
    for (const char* name : kPrograms)
        (*s_programs)[name] = loadDataProgram(name);
}

void BlitTest::TearDownTestSuite()
{
    // The program references go before the base class tears down the suite, whose GL context they
    // were made in.
    delete s_programs;
    s_programs = nullptr;
    PostTest::TearDownTestSuite();
}

void BlitTest::SetUp()
{
    PostTest::SetUp();
    ASSERT_TRUE(RenderTargets::create(m_device, W, H, 64, 64));
    for (const auto& [name, program] : *s_programs) {
        // A program that failed to load was still stored, as null, so it is caught here by name
        // before any test draws with it.
        ASSERT_TRUE(program) << name;
        ProgramLibrary::instance().add(name, program);
    }
    addPicture("noise.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 128), REPEAT);
    std::vector<uint8_t> lut(256 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            // The table is 16 tiles of 16 x 16 side by side: red grows along x inside a tile,
            // green along y, blue from tile to tile. Steps of 17 take 15 to 255. Texel (35, 3)
            // lies in tile 2, column 3, and gets (51, 51, 34).
            uint8_t* p = &lut[(size_t(y) * 256 + x) * 4];
            p[0] = uint8_t((x % 16) * 17);
            p[1] = uint8_t(y * 17);
            p[2] = uint8_t((x / 16) * 17);
            p[3] = 255;
        }
    addPicture("color_map5.png", 256, 16, lut, CLAMP_TO_EDGE);
}

Image BlitTest::fillScene(const Image& image)
{
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    Image held = image;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        for (int c = 0; c < 4; ++c) {
            bytes[i * 4 + c] = toByte(image.pixels[i][c]);
            // Comparing against the unrounded input would add the target's own rounding error: 0.5
            // is held as 128 / 255, about 0.502.
            held.pixels[i][c] = bytes[i * 4 + c] / 255.0f;
        }
    Texture2D& texture = static_cast<Texture2D&>(*TextureLibrary::instance().find("backbuffer_color"));
    texture.bind();
    texture.uploadData(bytes.data());
    texture.unbind();
    return held;
}

void BlitTest::fillDepth(const std::vector<float>& depth)
{
    // Depth goes into the upper 24 bits with the lower eight left zero, so 1.0 becomes 0xFFFFFF00.
    // The upload gets only a pointer, so the vector must cover the whole target.
    std::vector<uint32_t> packed(depth.size());
    for (size_t i = 0; i < depth.size(); ++i)
        packed[i] = static_cast<uint32_t>(std::lround(double(depth[i]) * 16777215.0)) << 8;
    Texture2D& texture = static_cast<Texture2D&>(*TextureLibrary::instance().find("backbuffer_depth"));
    texture.bind();
    texture.uploadData(packed.data());
    texture.unbind();
}

void BlitTest::clearTarget(const char* framebuffer, const Rgba& colour)
{
    m_device->setFramebuffer(FramebufferLibrary::instance().find(framebuffer));
    m_device->clearColorBuffer(0, colour.data());
}

RefPtr<BlitEngine> BlitTest::initiatedEngine(const std::string& lut)
{
    RefPtr<BlitEngine> engine = new BlitEngine();
    EXPECT_TRUE(engine->initiate(lut));
    return engine;
}

std::string recordBytes(const CompositeRecord& record)
{
    std::ostringstream out;
    EXPECT_TRUE(writeRecord(out, record));
    return out.str();
}
