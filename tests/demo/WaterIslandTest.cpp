// The water island part on a real context with the built data tree: it plays its beats
// without GL errors, takes its snapshots at their beats into their own tiles, keeps its
// creatures' directions when the cuboid stands still, and refuses broken data with one line.
#include "parts/WaterIsland.h"
#include "post/MultiPassEngine.h"

#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include "io/FramebufferLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "math/Perlin.h"
#include "scene/LightwaveSceneWriter.h"
#include "scenegraph/LookAtCamera.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;

class WaterIslandTest : public GLTest
{
protected:
    static void SetUpTestSuite()
    {
        GLTest::SetUpTestSuite();
        ResourceLibraries::initiate();
        Perlin::instance().init();
        s_device = new Device();
        Preloader preloader(builtDataPath() + "/");
        s_loaded = RenderTargets::create(s_device, kWidth, kHeight, kWidth, kHeight) && preloader.loadPrograms() &&
                   preloader.loadTextures() && preloader.loadMeshes();
    }
    static void TearDownTestSuite()
    {
        s_device = nullptr;
        ResourceLibraries::terminate();
        // The post engines' shared quad lives in this suite's context: the next suite makes its own.
        MultiPassEngine::releaseQuad();
        GLTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(s_loaded);
        // The part reads its files from data/ in the working directory: a mirror of the
        // built tree, so a test can break single files.
        mirrorDataTree(m_dir.path());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        s_device->resetDevice();
    }
    void TearDown() override
    {
        if (m_part)
            m_part->terminate();
        m_part = nullptr;
        std::filesystem::current_path(m_previous);
    }

    void play(float beat)
    {
        m_part->onUpdate(beat);
        m_part->onDraw(s_device, beat);
    }
    // Mean of the red, green and blue bytes of rows [row0, row1) of the window after the
    // composite (row 0 at the bottom).
    static std::vector<double> windowMean(int row0 = 0, int row1 = kHeight)
    {
        std::vector<uint8_t> rgba(size_t(kWidth * kHeight * 4));
        s_device->readBackbuffer(0, 0, kWidth, kHeight, rgba.data());
        std::vector<double> mean(3, 0.0);
        const double count = double(kWidth * (row1 - row0));
        for (size_t i = size_t(row0 * kWidth * 4); i < size_t(row1 * kWidth * 4); i += 4)
            for (int k = 0; k < 3; ++k)
                mean[size_t(k)] += rgba[i + size_t(k)] / count;
        return mean;
    }

    static RefPtr<Device> s_device;
    static bool s_loaded;
    TempDir m_dir;
    std::filesystem::path m_previous;
    RefPtr<WaterIsland> m_part = new WaterIsland();
};

RefPtr<Device> WaterIslandTest::s_device;
bool WaterIslandTest::s_loaded = false;

int litPixels(const std::vector<uint8_t>& rgba)
{
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) > 8;
    return lit;
}

} // namespace

TEST_F(WaterIslandTest, PlaysFromBlackIntoADaylightSceneWithoutGLErrors)
{
    LogCapture log;
    ASSERT_TRUE(m_part->initiate()) << log.text();
    play(192.f);
    const std::vector<double> start = windowMean();
    EXPECT_LT(start[0] + start[1] + start[2], 3.0) << "the part fades in from black";
    for (float beat : {200.f, 213.3f, 240.f, 259.6f, 264.f, 300.f, 330.f, 352.f, 390.f}) {
        SCOPED_TRACE(beat);
        play(beat);
        const std::vector<double> mean = windowMean();
        EXPECT_GT(mean[0] + mean[1] + mean[2], 150.0) << "daylight";
    }
    // The wide shot: the lower third is open sea.
    play(264.f);
    const std::vector<double> sea = windowMean(0, kHeight / 3);
    EXPECT_GT(sea[2], 1.3 * sea[0]) << "a blue sea";
    EXPECT_FALSE(log.contains(" : GL_")) << log.text();
}

TEST_F(WaterIslandTest, SnapshotsAreTakenAtTheirBeatsEachIntoItsOwnTile)
{
    ASSERT_TRUE(m_part->initiate());
    // A jump into the last burst: six snapshots fall due in this one frame.
    play(259.3f);
    const RefPtr<Framebuffer>& atlas = FramebufferLibrary::instance().find("freeze_frames");
    std::vector<uint8_t> tile(256 * 256 * 4);
    int due = 0;
    for (const FreezeFrame& frame : m_part->getFreezeFrames()) {
        SCOPED_TRACE(frame.beat);
        const bool shouldBe = frame.beat <= 259.3f && frame.beat >= 255.3f;
        EXPECT_EQ(frame.taken, frame.beat <= 259.3f);
        if (!shouldBe)
            continue;
        ++due;
        s_device->readFramebuffer(atlas, frame.x, frame.y, 256, 256, tile.data());
        // The cuboid fills a good part of its tile at 9.5 units.
        EXPECT_GT(litPixels(tile), 256 * 256 / 20);
        // It floats on the waves: the snapshot stands where the cuboid was, lowered by 1.
        EXPECT_GT(frame.position.y, 0.5f);
        EXPECT_LT(frame.position.y, 3.f);
    }
    EXPECT_EQ(due, 6);
    // Sprites: full size from a quarter beat after the snapshot, faded from 3 to 4 after it.
    struct Case
    {
        float beat;
        float size;
        float alpha;
    };
    const Case cases[] = {{259.f, 0.f, 0.f},           {259.125f, 1.5f, 0.5f}, {259.25f, 3.f, 1.f}, {262.f, 3.f, 1.f},
                          {262.5f, 3.f, 0.5f},          {263.f, 3.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        m_part->updateFreezeFrames(c.beat);
        // The snapshot of beat 259 is the fifth added.
        const Particle& sprite = m_part->getFreezeParticles()->m_particles[4];
        ASSERT_EQ(m_part->getFreezeFrames()[4].beat, 259.f);
        EXPECT_NEAR(sprite.tangent.x, c.size, 1e-3f);
        EXPECT_NEAR(sprite.tangent.y, c.alpha, 1e-3f);
    }
}

TEST_F(WaterIslandTest, CreaturesKeepTheirDirectionWhileTheCuboidStandsStill)
{
    ASSERT_TRUE(m_part->initiate());
    play(250.f);
    const std::vector<IslandCreature> before = m_part->getCreatures();
    // The same beat again: the cuboid has not moved, so there is no direction of travel.
    play(250.f);
    for (size_t i = 0; i < before.size(); ++i) {
        const IslandCreature& c = m_part->getCreatures()[i];
        EXPECT_EQ(c.direction, before[i].direction) << i;
        EXPECT_TRUE(std::isfinite(c.direction.x) && std::isfinite(c.direction.y) && std::isfinite(c.direction.z));
        EXPECT_NEAR(length(c.direction), 1.f, 1e-5f);
    }
}

TEST_F(WaterIslandTest, ACameraItemWithATargetIsAPlainCamera)
{
    RefPtr<LightwaveSceneLoader> scene = new LightwaveSceneLoader();
    ASSERT_TRUE(scene->load("data/scenes/water_island.lws"));
    for (size_t i = scene->m_items.size() - 6; i < scene->m_items.size(); ++i)
        scene->m_items[i].target = 7;
    replaceDataFile(m_dir.path(), "scenes/water_island.lws", "");
    ASSERT_TRUE(LightwaveSceneWriter::save("data/scenes/water_island.lws", scene->m_items, 160.f));

    ASSERT_TRUE(m_part->initiate());
    const std::vector<RefPtr<Camera>>& cameras = m_part->getCameras();
    ASSERT_EQ(cameras.size(), 7u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(dynamic_cast<LookAtCamera*>(cameras[i].get()), nullptr) << i;
    EXPECT_NE(dynamic_cast<LookAtCamera*>(cameras[6].get()), nullptr) << "the freeze camera looks at the cuboid";
    play(240.f);
}

TEST_F(WaterIslandTest, BrokenDataIsRefusedWithALineNamingIt)
{
    std::string lines;
    {
        RefPtr<LightwaveSceneLoader> scene = new LightwaveSceneLoader();
        ASSERT_TRUE(scene->load("data/scenes/water_island.lws"));
        std::vector<LightwaveItem> items(scene->m_items.begin(), scene->m_items.begin() + 20);
        std::ostringstream out;
        ASSERT_TRUE(LightwaveSceneWriter::write(out, items, 160.f));
        lines = out.str();
    }
    int32_t none = 0;
    std::string emptyBed(4, '\0');
    std::memcpy(emptyBed.data(), &none, 4);
    const std::string parameters = readTextFile(builtDataPath() + "/WaterIsland.dat");

    struct Case
    {
        const char* what;
        const char* file;
        std::string bytes;
        const char* library; // an entry taken out of the libraries instead
        const char* line;
    };
    const Case cases[] = {
        {"too few items", "scenes/water_island.lws", lines, nullptr,
         "WaterIsland: data/scenes/water_island.lws has 20 items, needs 34"},
        {"no stalks", "models/flowerbed.bin", emptyBed, nullptr,
         "Flower bed data/models/flowerbed.bin: needs at least one stalk, has 0"},
        {"short parameter file", "WaterIsland.dat", parameters.substr(0, parameters.size() - 30), nullptr,
         "data/WaterIsland.dat: bad or missing envelope 25"},
        {"no flower picture", nullptr, "", "leaf.png", "WaterIsland: missing texture leaf.png"},
        {"no lines program", nullptr, "", "waterisland/lines", "WaterIsland: missing program waterisland/lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        mirrorDataTree(dir.path());
        std::filesystem::current_path(dir.path());
        RefPtr<Texture> texture;
        RefPtr<Program> program;
        if (c.file) {
            replaceDataFile(dir.path(), c.file, c.bytes);
        } else {
            texture = TextureLibrary::instance().find(c.library);
            program = ProgramLibrary::instance().find(c.library);
            TextureLibrary::instance().remove(c.library);
            ProgramLibrary::instance().remove(c.library);
        }
        LogCapture log;
        RefPtr<WaterIsland> part = new WaterIsland();
        EXPECT_FALSE(part->initiate());
        part->terminate();
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        int partLines = 0;
        for (const std::string& line : log.lines())
            partLines += line.find("WaterIsland") != std::string::npos || line.find("Flower bed") != std::string::npos;
        EXPECT_EQ(partLines, 1) << log.text();
        if (texture)
            TextureLibrary::instance().add(c.library, texture);
        if (program)
            ProgramLibrary::instance().add(c.library, program);
        std::filesystem::current_path(m_dir.path());
    }
}
