/*
 * Draws one pipe with the island's shader program into an offscreen target and judges the picture
 * by pixel brightness. The helpers supply the program, a white texel bound to both samplers and a
 * hand-filled uniform block. The test builds the mesh first, then sets device state, uniforms,
 * samplers and matrices, draws the model and reads the target back. The sampled rows and columns
 * follow from the camera, the pipe's radius and the frame size, so changing one of these means
 * working them out again.
 */
#include "PathTesting.h"

#include "effects/Pipe.h"
#include "formats/PNGWriter.h"
#include "io/ShaderLoader.h"
#include "rend/UniformBuffer.h"
#include "scenegraph/SceneFixture.h"
#include "scenegraph/SimpleModel.h"

#include <array>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The show's program for the island's pipes, from the source tree.
RefPtr<Program> islandPipesProgram()
{
    ShaderLoader loader;
    loader.setBaseDirectory(std::string(KV_SOURCE_DIR) + "/data/shaders/");
    const std::string base = loader.getBaseDirectory() + "waterisland/pipes";
    RefPtr<Program> program = new Program();
    program->setName("waterisland/pipes");
    program->setVertexShader(loader.load(base + ".vs", Shader::STAGE_VERTEX));
    program->setFragmentShader(loader.load(base + ".fs", Shader::STAGE_FRAGMENT));
    // The capture starts before compile() runs, so that its messages can go into the failure text.
    // The && chain does not reach compile() unless both stages loaded.
    LogCapture log;
    EXPECT_TRUE(program->getVertexShader() && program->getFragmentShader() && program->compile()) << log.text();
    return program;
}

RefPtr<Texture2D> white()
{
    const uint8_t pixel[4] = {255, 255, 255, 255};
    RefPtr<Texture2D> texture = new Texture2D;
    EXPECT_TRUE(texture->create(1, 1, PF_RGBA8));
    texture->bind();
    texture->uploadData(pixel);
    texture->unbind();
    return texture;
}

// A clear sky block: a white sun up and behind the camera, no haze.
RefPtr<UniformBuffer> clearSky(const Vec3& eye)
{
    const float s = 0.6f, c = 0.8f;
    // Only 16 of the 32 floats are listed; the language sets the rest to zero. The direction (0,
    // 0.6, 0.8) has length 1 and is the position (0, 600, 800) divided by 1000, so change the two
    // together.
    const std::array<float, 32> block = {
        1.f, 1.f, 1.f, 1.f,              // sun colour, intensity
        0.f, 600.f, 800.f, 1.f,          // sun position
        0.f, s, c, 0.f,                  // sun direction
        eye.x, eye.y, eye.z, 1.f,        // eye
    };
    RefPtr<UniformBuffer> buffer = new UniformBuffer;
    buffer->setBlockSize(int(sizeof(block)));
    buffer->setBlockCount(1);
    buffer->create();
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(block), block.data());
    buffer->unbind();
    return buffer;
}

class PipeDrawTest : public SceneTest
{
};

TEST_F(PipeDrawTest, PipeThroughTheOriginDrawsLitFromOutside)
{
    // A round pipe of radius 1 along x through the world origin, seen from +z with the sun
    // above and behind the camera.
    Pipe pipe;
    // With m_m at 0 the angle drops out of the superformula, which makes the radius the same all
    // round.
    pipe.m_m = 0.f;
    pipe.m_n1 = pipe.m_n2 = pipe.m_n3 = 2.f;
    pipe.m_subdivisions = 16;
    pipe.m_vRange = 1.f;
    RefPtr<PipeFunctor> line = new PathFunctor<PipeFunctor>([](float t) { return Vec3(t - 3.f, 0.f, 0.f); },
                                                            constantScale(1.f));
    RefPtr<Mesh> mesh = pipe.create({line}, {Vec2(0.f, 6.f)});
    ASSERT_TRUE(mesh);

    RefPtr<Program> program = islandPipesProgram();
    ASSERT_TRUE(program->haveUniformBlock("AtmosphereModel"));
    const Vec3 eye(0.f, 0.f, 8.f);
    RefPtr<UniformBuffer> sky = clearSky(eye);
    RefPtr<Texture2D> texture = white();
    RefPtr<Framebuffer> target = sceneTarget(kWidth, kHeight);

    m_device->setFramebuffer(target);
    m_device->setClearColor(0.f, 0.f, 0.f, 1.f);
    m_device->clear(CLEAR_COLOR | CLEAR_DEPTH);
    DepthStencilState depth;
    depth.depthEnable = true;
    m_device->setDepthStencilState(depth);
    m_device->setProgram(program);
    program->setUniform1f("grow", 1.f);
    program->setUniform1f("time", 0.f);
    m_device->setSampler("diffuse", texture);
    m_device->setSampler("specular", texture);
    sky->bindBlock(GLuint(program->getUniformBlock("AtmosphereModel").index));
    const Mat4 view = Mat4::lookAt(Vec3(), Vec3(0.f, 1.f, 0.f), eye);
    m_device->setMatrix(SM_MODEL_VIEW_PROJECTION, Mat4::perspective(45.f, float(kWidth) / kHeight, 0.1f, 100.f) * view);
    m_device->setMatrix(SM_WORLD, Mat4::identity());
    SimpleModel model(mesh, true, -1);
    RefPtr<Device> device = m_device;
    model.onDraw(device, 0.f);

    const std::vector<uint8_t> pixels = readTarget(*target);
    // The sum of red, green and blue, from 0 to 765. Row 0 is the bottom of the picture, so a
    // larger y is higher up.
    auto brightness = [&](int x, int y) {
        const uint8_t* p = &pixels[size_t(4 * (y * kWidth + x))];
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    // The pipe spans about 20 rows about the middle and columns 15 to 78.
    const int middle = kHeight / 2;
    // Six rows above the middle the normal is about (0, 0.6, 0.8), straight at the sun; six rows
    // below it is about (0, -0.6, 0.8), whose dot product with the sun direction is only 0.28.
    // Twenty rows away is clear of the pipe and keeps the black clear colour.
    for (int x : {37, 49, 61}) {
        EXPECT_GT(brightness(x, middle), 200) << "facing the sun at column " << x;
        EXPECT_GT(brightness(x, middle + 6), brightness(x, middle - 6) + 30) << "top against bottom at column " << x;
        EXPECT_EQ(brightness(x, middle + 20), 0) << "above the pipe at column " << x;
        EXPECT_EQ(brightness(x, middle - 20), 0) << "below the pipe at column " << x;
    }
    EXPECT_EQ(brightness(4, middle), 0) << "left of the pipe";
    EXPECT_EQ(brightness(90, middle), 0) << "right of the pipe";

    if (HasFailure()) {
        std::vector<uint8_t> topFirst;
        // The rows come bottom first and the image needs them top first, so y runs from 63 down to
        // 0.
        for (int y = kHeight; y-- > 0;)
            topFirst.insert(topFirst.end(), pixels.begin() + 4 * y * kWidth, pixels.begin() + 4 * (y + 1) * kWidth);
        const std::string path = ::testing::TempDir() + "pipe_draw.png";
        if (writePNGFile(path, kWidth, kHeight, 4, topFirst.data()))
            ADD_FAILURE() << "the frame is in " << path;
        else
            ADD_FAILURE() << "the frame could not be written to " << path;
    }
}

} // namespace
