// The opening part on a real context with the built data: what it refuses to start without,
// and frames that depend only on their beat.
#include "parts/Space.h"

#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "math/Perlin.h"
#include "post/MultiPassEngine.h"
#include "showformats/LightwaveSceneLoader.h"
#include "showformats/LightwaveSceneWriter.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

// The fraction is cut off, not rounded: 4.999 of 5 gives 4. Whatever falls outside the range, NaN
// included, gives the last camera. With no cameras the answer is 0, which is then not a usable
// index.
TEST(Space, TheCameraIsTheWholePartOfItsSelectionOrTheLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float selection;
        size_t cameras, expected;
    };
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so the range has
    // to be settled before the cast. -0.5 shows that the sign counts too: plain truncation would
    // make it camera 0, yet the last one is expected.
    const Case cases[] = {
        {0.0f, 5, 0},  {2.7f, 5, 2},  {4.999f, 5, 4}, {5.0f, 5, 4},  {1e9f, 5, 4},   {inf, 5, 4},
        {-0.5f, 5, 4}, {-1e30f, 5, 4}, {-inf, 5, 4},  {nan, 5, 4},   {0.3f, 1, 0},  {7.0f, 1, 0},
        {3.0f, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Space::cameraIndex(c.selection, c.cameras), c.expected) << c.selection << " of " << c.cameras;
}

namespace {

constexpr int W = 64;
constexpr int H = 36;

// Every program, picture and mesh of the show, the start-up's render targets at 64 x 36, and
// the built data tree as the working directory (the part opens its files by relative path).
class SpaceTest : public GLTest
{
protected:
    // Runs once for the suite. The GL context comes first and the libraries are initiated before
    // the preloader fills them. The && chain stops at the first step that fails, and s_ready
    // carries the result to SetUp, which then fails each test with a message.
    static void SetUpTestSuite()
    {
        GLTest::SetUpTestSuite();
        LogCapture log;
        ResourceLibraries::initiate();
        Perlin::instance().init();
        s_device = new Device();
        s_device->resetDevice();
        Preloader preloader(builtDataPath() + "/");
        s_ready = RenderTargets::create(s_device, W, H, 64, 64) && preloader.loadPrograms() &&
                  preloader.loadTextures() && preloader.loadMeshes();
    }
    // The context goes last, so that GL objects let go by the steps before it are still deleted
    // while it exists.
    static void TearDownTestSuite()
    {
        s_device = nullptr;
        ResourceLibraries::terminate();
        MultiPassEngine::releaseQuad();
        Perlin::destroy();
        GLTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(s_ready) << "the show's data did not load";
        // The working directory belongs to the whole process, so the old one is kept for TearDown.
        // The new one is the parent of the data folder, since the part's paths begin with "data/".
        m_directory = fs::current_path();
        fs::current_path(fs::path(builtDataPath()).parent_path());
    }
    void TearDown() override { fs::current_path(m_directory); }

    // The frame of a beat as the window shows it.
    std::vector<uint8_t> frame(Space& space, float beat)
    {
        space.onUpdate(beat);
        space.onDraw(s_device, beat);
        return readPixels(0, 0, W, H);
    }

    // Static, so one device serves all the tests; TearDownTestSuite empties it by hand because
    // static destruction would come after the context is gone.
    inline static RefPtr<Device> s_device;
    inline static bool s_ready = false;
    fs::path m_directory;
};

} // namespace

TEST_F(SpaceTest, EveryMissingPieceStopsTheSceneWithALineNamingIt)
{
    // Each entry taken out of its library in turn, then put back.
    struct Case
    {
        const char* line;
        std::function<std::function<void()>()> takeOut; // returns what puts it back
    };
    // Works in two stages: calling it only remembers the library and the name, and the entry
    // leaves when the returned function is called. That call returns another function, whose kept
    // reference holds the entry until it is added again. The name is held as a bare pointer, which
    // suits the string literals used here.
    auto without = [](auto& library, const char* name) {
        return [&library, name] {
            auto kept = library.find(name);
            library.remove(name);
            return std::function<void()>([&library, name, kept] { library.add(name, kept); });
        };
    };
    const Case cases[] = {
        {"Space: missing program space/planet", without(ProgramLibrary::instance(), "space/planet")},
        {"Space: missing program space/stars", without(ProgramLibrary::instance(), "space/stars")},
        {"Space: missing program space/planet_exp", without(ProgramLibrary::instance(), "space/planet_exp")},
        {"Space: missing program forward_particle", without(ProgramLibrary::instance(), "forward_particle")},
        {"Space: missing program flash_particle", without(ProgramLibrary::instance(), "flash_particle")},
        {"LensFlare: missing program lensflare", without(ProgramLibrary::instance(), "lensflare")},
        {"Space: missing mesh earth-1.rmsh", without(MeshLibrary::instance(), "earth-1.rmsh")},
        {"Space: missing mesh asteroids-1.rmsh", without(MeshLibrary::instance(), "asteroids-1.rmsh")},
        {"Space: missing mesh cuboid-1.rmsh", without(MeshLibrary::instance(), "cuboid-1.rmsh")},
        {"Space: missing texture circuit-dot3.jpg", without(TextureLibrary::instance(), "circuit-dot3.jpg")},
        {"Space: missing texture earth_clouds.jpg", without(TextureLibrary::instance(), "earth_clouds.jpg")},
        {"Space: missing texture sg_atom2.png", without(TextureLibrary::instance(), "sg_atom2.png")},
        {"Space: missing framebuffer backbuffer", without(FramebufferLibrary::instance(), "backbuffer")},
    };
    // The checks in this loop are EXPECT, not ASSERT: an early return would skip putBack() and
    // leave the shared library short of an entry for every later test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::function<void()> putBack = c.takeOut();
        LogCapture log;
        RefPtr<Space> space = new Space();
        EXPECT_FALSE(space->initiate());
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        // A scene whose initiate() failed partway must still accept terminate().
        space->terminate();
        putBack();
    }
    // With everything back the scene builds.
    RefPtr<Space> space = new Space();
    // Success here also shows that each entry was put back, and that the refusals above came from
    // the missing piece alone.
    EXPECT_TRUE(space->initiate());
    space->terminate();
}

// These files are read by initiate() itself, not taken from the libraries filled at suite start,
// so pointing the working directory at a damaged tree is enough to make it fail.
TEST_F(SpaceTest, BrokenFilesStopTheSceneWithALineNamingThem)
{
    LightwaveSceneLoader scene;
    ASSERT_TRUE(scene.load("data/scenes/space.lws"));
    // The short scene is made from the real one's first two items, so it is well formed and
    // refused only for its count: 2 where at least 3 are needed.
    std::vector<LightwaveItem> twoItems(scene.m_items.begin(), scene.m_items.begin() + 2);
    std::ostringstream shortScene;
    ASSERT_TRUE(LightwaveSceneWriter::write(shortScene, twoItems, 160.0f));
    const std::string parameters = readTextFile("data/Space.dat");

    struct Case
    {
        const char* file;
        std::string bytes;
        bool remove;
        const char* line;
    };
    // Where remove is true the bytes play no part and stay empty. The parameter file loses its
    // last 10 bytes, so it begins correctly and ends too soon.
    const Case cases[] = {
        {"scenes/space.lws", "", true, "data/scenes/space.lws"},
        {"scenes/space.lws", shortScene.str(), false,
         "Space: data/scenes/space.lws needs at least 3 items (all cameras), has 2"},
        {"textures/vondrel.png", "", true, "Space: unable to read the picture data/textures/vondrel.png"},
        {"textures/tessarine.png", "not a picture", false, "Space: unable to read the picture data/textures/tessarine.png"},
        {"Space.dat", parameters.substr(0, parameters.size() - 10), false, "Space.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new mirror for each case keeps one case's damage out of the next.
        TempDir dir;
        mirrorDataTree(dir.path());
        replaceDataFile(dir.path(), c.file, c.bytes, c.remove);
        fs::current_path(dir.path());
        LogCapture log;
        RefPtr<Space> space = new Space();
        EXPECT_FALSE(space->initiate());
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        space->terminate();
        // Leaves the temporary directory before dir goes out of scope at the end of this pass.
        fs::current_path(fs::path(builtDataPath()).parent_path());
    }
}

TEST_F(SpaceTest, AFrameDependsOnlyOnItsBeat)
{
    // Beats where a picture's or the flash's window closes: what was drawn before must not
    // show through (the show renders any beat on its own).
    struct Case
    {
        float beat, before, otherBefore;
    };
    // Each beat is drawn twice, after two different earlier beats: 36 once after 33.5 and once
    // after 34.5. Anything left over from the earlier frame would make the two results differ.
    const Case cases[] = {{36.0f, 33.5f, 34.5f}, {112.0f, 104.0f, 100.0f}, {128.0f, 120.0f, 124.0f},
                          {144.0f, 136.0f, 140.0f}};
    LogCapture log;
    // One scene serves all the cases, so state carried over from any earlier beat would also show.
    RefPtr<Space> space = new Space();
    ASSERT_TRUE(space->initiate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        frame(*space, c.before);
        const std::vector<uint8_t> first = frame(*space, c.beat);
        frame(*space, c.otherBefore);
        const std::vector<uint8_t> second = frame(*space, c.beat);
        // Compared as a plain bool, so a mismatch does not print thousands of bytes.
        EXPECT_TRUE(first == second);
    }
    // A frame in the middle of the title is not the frame after it has gone.
    EXPECT_FALSE(frame(*space, 104.0f) == frame(*space, 112.0f));
    space->terminate();
    // Looked at after terminate(), so GL errors logged while building, drawing or releasing all
    // count.
    EXPECT_FALSE(log.contains(" : GL_")) << log.text();
}
