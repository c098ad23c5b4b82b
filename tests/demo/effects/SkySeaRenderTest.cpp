#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/SkySeaScene.h"
#include "support/TestGL.h"

#include "formats/PNGWriter.h"
#include "rend/Framebuffer.h"
#include "rend/Texture2D.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

// A colour and depth target of the given size with its pixels read back top row first.
class Target
{
public:
    Target(int width, int height) : m_width(width), m_height(height)
    {
        RefPtr<Texture2D> colour = new Texture2D();
        RefPtr<Texture2D> depth = new Texture2D();
        m_ok = colour->create(width, height, PF_RGBA8) && depth->create(width, height, PF_DEPTH24_STENCIL8);
        m_framebuffer = new Framebuffer();
        m_framebuffer->addAttachment(ATTACHMENT_COLOR0, colour);
        m_framebuffer->addAttachment(ATTACHMENT_DEPTH_STENCIL, depth);
        m_framebuffer->setSize(width, height);
        m_ok = m_ok && m_framebuffer->create();
    }
    bool ok() const { return m_ok; }
    float aspect() const { return float(m_width) / float(m_height); }

    void begin(Device& device)
    {
        device.resetDevice();
        device.setFramebuffer(m_framebuffer);
        device.setViewport(0, 0, m_width, m_height);
        const float black[4] = {0, 0, 0, 1};
        device.clearColorBuffer(0, black);
        device.clearDepthStencilBuffer(1.0f);
    }
    void read(Device& device)
    {
        m_pixels.assign(size_t(m_width) * m_height * 4, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer->getID());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int y = 0; y < m_height; ++y)
            glReadPixels(0, m_height - 1 - y, m_width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         &m_pixels[size_t(y) * m_width * 4]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        device.resetDevice();
        device.setBackbuffer(64, 64);
    }
    // (x, y) from the top left.
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &m_pixels[(size_t(y) * m_width + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Rgb mean(int y0, int y1) const
    {
        Rgb sum;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < m_width; ++x) {
                Rgb c = at(x, y);
                sum.r += c.r, sum.g += c.g, sum.b += c.b;
            }
        const float n = float((y1 - y0) * m_width);
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

private:
    int m_width, m_height;
    bool m_ok = false;
    RefPtr<Framebuffer> m_framebuffer;
    std::vector<uint8_t> m_pixels;
};

std::string describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The horizontal direction towards the sun, turned by `degrees` about the vertical.
Vec3 besideTheSun(const AtmosphereModel& sky, float degrees)
{
    const Vec3 s = sky.getSunDirection();
    const float a = std::atan2(s.z, s.x) + degrees * std::numbers::pi_v<float> / 180.0f;
    return Vec3(std::cos(a), 0.0f, std::sin(a));
}

// Hours at which the sun has sunk to `elevation` degrees in the afternoon.
float afternoonHourAtElevation(AtmosphereModel& sky, float elevation)
{
    float hours = 12.0f;
    for (; hours < 24.0f; hours += 0.01f) {
        sky.setTimeOfDay(hours);
        if (90.0f - sky.getSunZenith() * 180.0f / std::numbers::pi_v<float> < elevation)
            break;
    }
    return hours;
}

} // namespace

class SkySeaRenderTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LogCapture log;
        ASSERT_TRUE(m_scene.initiate(builtDataPath() + "/", "WaterIsland")) << log.text();
        m_device = new Device();
    }
    void TearDown() override { m_device = nullptr; }

    SkySeaScene m_scene;
    RefPtr<Device> m_device;
};

TEST_F(SkySeaRenderTest, SkyIsBlueOverheadAtNoonAndWarmNearTheLowSun)
{
    Target target(64, 36);
    ASSERT_TRUE(target.ok());
    AtmosphereModel& sky = m_scene.atmosphere();

    // Straight up at noon (the view leans a degree off the zenith to keep "up" defined).
    SkySeaScene::View up;
    up.target = up.eye + Vec3(0.02f, 1.0f, 0.0f);
    ASSERT_TRUE(m_scene.update(12.0f, 0.0f, up));
    target.begin(*m_device);
    m_scene.drawSky(*m_device, up, target.aspect());
    target.read(*m_device);
    const Rgb zenith = target.at(32, 18);
    EXPECT_GT(zenith.b, zenith.r + 0.1f) << "zenith at noon " << describe(zenith);
    EXPECT_GT(zenith.b, zenith.g) << "zenith at noon " << describe(zenith);
    EXPECT_GT(zenith.b, 0.3f) << "zenith at noon " << describe(zenith);

    // Low over the horizon, 25 degrees beside the sun: at noon and with the sun 4 degrees high.
    Rgb horizon[2];
    const float hours[2] = {12.0f, afternoonHourAtElevation(sky, 4.0f)};
    for (int i = 0; i < 2; ++i) {
        sky.setTimeOfDay(hours[i]);
        SkySeaScene::View low;
        low.target = low.eye + besideTheSun(sky, 25.0f) * 100.0f + Vec3(0.0f, 5.0f, 0.0f);
        ASSERT_TRUE(m_scene.update(hours[i], 0.0f, low));
        target.begin(*m_device);
        m_scene.drawSky(*m_device, low, target.aspect());
        target.read(*m_device);
        // The centre column, a few degrees above the horizon.
        horizon[i] = target.at(32, 18);
    }
    EXPECT_GT(horizon[1].r / std::max(horizon[1].b, 1e-3f), 1.3f * horizon[0].r / std::max(horizon[0].b, 1e-3f))
        << "noon " << describe(horizon[0]) << ", low sun at " << hours[1] << " h " << describe(horizon[1]);
    EXPECT_GT(horizon[1].r, horizon[1].b) << "low sun at " << hours[1] << " h " << describe(horizon[1]);
}

TEST_F(SkySeaRenderTest, SeaUnderTheSkyAtThreeTimesOfDay)
{
    // Morning, noon and evening of the island's day, seen from just above the waves with the sun
    // in view. KV_PICTURE_DIR names a folder for the frames and the three side by side.
    const int width = 320, height = 180;
    Target target(width, height);
    ASSERT_TRUE(target.ok());
    AtmosphereModel& sky = m_scene.atmosphere();
    const float hours[3] = {8.0f, 12.0f, afternoonHourAtElevation(sky, 6.0f)};
    const char* pictureDir = std::getenv("KV_PICTURE_DIR");
    std::vector<uint8_t> strip(size_t(width) * 3 * height * 3);
    Rgb seaMean[3], skyMean[3];
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        sky.setTimeOfDay(hours[i]);
        SkySeaScene::View view;
        view.eye = Vec3(0.0f, 3.0f, 0.0f);
        view.target = view.eye + besideTheSun(sky, 20.0f) * 100.0f + Vec3(0.0f, 2.0f, 0.0f);
        ASSERT_TRUE(m_scene.update(hours[i], 10.0f, view));
        target.begin(*m_device);
        m_scene.drawSky(*m_device, view, target.aspect());
        m_scene.drawSea(*m_device, view, target.aspect());
        target.read(*m_device);
        skyMean[i] = target.mean(0, height / 4);
        seaMean[i] = target.mean(height * 3 / 4, height);

        // Everywhere something was drawn: no pixel is left at the black clear colour.
        int black = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgb c = target.at(x, y);
                black += c.r + c.g + c.b < 0.01f;
            }
        EXPECT_EQ(black, 0) << hours[i] << " h";
        // The sea below is darker than the sky above it.
        EXPECT_LT(seaMean[i].r + seaMean[i].g + seaMean[i].b, skyMean[i].r + skyMean[i].g + skyMean[i].b)
            << hours[i] << " h: sea " << describe(seaMean[i]) << ", sky " << describe(skyMean[i]);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    strip[(size_t(y) * width * 3 + size_t(i) * width + x) * 3 + c] =
                        target.pixels()[(size_t(y) * width + x) * 4 + c];
        if (pictureDir) {
            const std::string name =
                std::string(pictureDir) + "/sky-sea-" + std::to_string(int(hours[i] * 100)) + ".png";
            EXPECT_TRUE(writePNGFile(name, width, height, 4, target.pixels().data()));
        }
    }
    if (pictureDir) {
        EXPECT_TRUE(writePNGFile(std::string(pictureDir) + "/sky-sea.png", width * 3, height, 3, strip.data()));
    }
    // Noon's sky is the bluest of the three, the evening's the warmest.
    auto warmth = [](Rgb c) { return c.r / std::max(c.b, 1e-3f); };
    EXPECT_LT(warmth(skyMean[1]), warmth(skyMean[0]));
    EXPECT_GT(warmth(skyMean[2]), warmth(skyMean[1]));
    EXPECT_EQ(log.text(), "");
}
