// The maker's readout and timeline, drawn for real over a small window.
#include "maker/MakerOverlay.h"
#include "startup/Preloader.h"

#include "app/KeyCodes.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/ShaderLoader.h"
#include "rend/Device.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <array>

namespace {

MakerControls showControls()
{
    return MakerControls({{"Space", {0, 192}},
                          {"WaterIsland", {192, 400}},
                          {"Awakening", {400, 528}},
                          {"ChargeAndBlast", {528, 656}},
                          {"Vondrel", {656, 720}}},
                         720.0f);
}

} // namespace

TEST(MakerOverlay, ReadoutSaysBeatBarPartRateScaleAndLoop)
{
    MakerControls controls = showControls();
    MakerOverlay::Readout readout;
    readout.beat = 360.5f;
    readout.paused = true;
    readout.framesPerSecond = 59.94;
    readout.msPerFrame = 16.683;
    EXPECT_EQ(MakerOverlay::readoutLines(controls, readout),
              (std::vector<std::string>{"beat  360.50  bar  91.1  WaterIsland  paused", " 59.9 fps   16.7 ms  scale 1"}));
    readout.scale = 0.625f;
    EXPECT_EQ(MakerOverlay::readoutLines(controls, readout).at(1), " 59.9 fps   16.7 ms  scale 0.625");

    controls.keyDown('[', 95.7f);
    readout.beat = 7.99f;
    readout.paused = false;
    EXPECT_EQ(MakerOverlay::readoutLines(controls, readout).at(0), "beat    7.99  bar   2.4  Space");
    EXPECT_EQ(MakerOverlay::readoutLines(controls, readout).at(2), "marks [96  ]");
    controls.keyDown(']', 128.0f);
    controls.keyDown('L', 100.0f);
    readout.beat = 720.0f;
    EXPECT_EQ(MakerOverlay::readoutLines(controls, readout),
              (std::vector<std::string>{"beat  720.00  bar 181.1  end", " 59.9 fps   16.7 ms  scale 0.625", "loop 96-128"}));
}

class MakerOverlayTest : public GLTest
{
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    // A window of the size drawn: the overlay draws into the window's back buffer.
    static void SetUpTestSuite() { s_context = new HeadlessGLContext(kWidth, kHeight); }
    void SetUp() override
    {
        GLTest::SetUp();
        ShaderLoader loader;
        loader.setBaseDirectory(std::string(KV_SOURCE_DIR) + "/data/shaders/");
        RefPtr<Program> text =
            Preloader::loadProgram(loader, std::string(KV_SOURCE_DIR) + "/data/shaders/text", "text", false);
        ASSERT_TRUE(text);
        ProgramLibrary::instance().add("text", text);
        m_device = new Device();
    }
    void TearDown() override
    {
        m_device->resetDevice();
        m_device = nullptr;
        ResourceLibraries::terminate();
    }

    std::array<int, 3> pixel(int x, int yFromTop) const
    {
        std::vector<uint8_t> rgba = readPixels(x, kHeight - 1 - yFromTop, 1, 1);
        return {rgba[0], rgba[1], rgba[2]};
    }

    RefPtr<Device> m_device;
};

TEST_F(MakerOverlayTest, TimelineShowsThePartsTheLoopAndThePlayheadAndTheReadoutIsLegible)
{
    MakerOverlay overlay;
    LogCapture log;
    ASSERT_TRUE(overlay.initiate(builtDataPath() + "/")) << log.text();
    MakerControls controls = showControls();
    controls.keyDown('[', 96.0f);
    controls.keyDown(']', 128.0f);
    controls.keyDown('l', 100.0f);
    MakerOverlay::Readout readout;
    readout.beat = 360.0f;
    readout.messages.push_back({"space/planet: 0:3(1): error: syntax error", true});

    // Over a mid-grey frame, so the readout's dark panel shows too.
    m_device->resetDevice();
    m_device->setClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    m_device->clear(CLEAR_COLOR);
    overlay.draw(m_device, kWidth, kHeight, controls, readout);

    const int bottom = kHeight - 1;
    EXPECT_EQ(pixel(160, bottom), (std::array<int, 3>{255, 255, 255})) << "the playhead at beat 360 of 720";
    const std::array<int, 3> space = pixel(20, bottom), looped = pixel(50, bottom), water = pixel(120, bottom);
    EXPECT_GT(space[2], space[0]) << "the first part's own hue";
    EXPECT_GT(looped[0], looped[2]) << "the loop, beats 96 to 128, lies over it";
    EXPECT_NE(water, space) << "neighbouring parts differ";
    const std::array<int, 3> frame = pixel(100, bottom - 20);
    EXPECT_NEAR(frame[0], 128, 1) << "the timeline stays at the edge";
    const int handOver = static_cast<int>(MakerOverlay::timelineX(192.0f, 720.0f, kWidth));
    EXPECT_EQ(pixel(handOver, bottom), frame) << "a gap where one part hands over";

    // The readout: glyphs lit white on a panel darker than the frame, in the top left corner.
    int lit = 0, dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) {
            const std::array<int, 3> p = pixel(x, y);
            lit += p[0] > 220 && p[1] > 220 && p[2] > 220;
            dark += p[0] < 70 && p[0] == p[1] && p[1] == p[2];
        }
    EXPECT_GT(lit, 40);
    EXPECT_GT(dark, 800);
    // The error's line, in red, under it.
    int red = 0;
    for (int y = 40; y < 70; ++y)
        for (int x = 0; x < 160; ++x) {
            const std::array<int, 3> p = pixel(x, y);
            red += p[0] > 180 && p[1] < 140 && p[2] < 140;
        }
    EXPECT_GT(red, 20);
    EXPECT_FALSE(log.contains("Overlay")) << log.text();
}
