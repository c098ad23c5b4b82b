// The real program with its real settings dialog on a private X server: keys typed into the
// dialog must decide the window the show then opens, and every way out of it must end cleanly.
#include "XvfbSession.h"

#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

namespace {

const char* const Title = "Tessarine / Vondrel";

} // namespace

TEST(ConfigDialogDesktop, KeysInTheDialogDecideTheShowsWindow)
{
    if (!XvfbSession::available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string program = ProgramRunner::programPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program;

    // The only mode this screen offers is 800 x 500 (16:10); the show asks for 1280 x 720,
    // so the dialog opens with no resolution selected.
    XvfbSession x("800x500x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";

    // xdotool commands, typed with the Run button focused as the dialog opens, each followed by
    // a wait for a list to be open or closed when the keys should open or close one.
    enum class List
    {
        Unchanged,
        Opens,
        Closes,
    };
    struct Keys
    {
        const char* commands;
        List list;
    };
    struct Case
    {
        const char* name;
        std::vector<Keys> keys;
        bool closeBox;
        bool runs;
        int width, height;
        bool fullscreenRefused; // full screen asked for a size this screen lacks
        int samples;
        // What the run's log says of its resolution, when the case is about it.
        const char* resolution = nullptr;
        bool reducedFlashing = false;
    };
    // Focus order backwards from Run: Reduce flashing, Dynamic resolution, Multisampling,
    // Vertical sync, Fullscreen (Always on top is disabled while Fullscreen is checked),
    // Resolution. Without a window manager a full-screen window cannot be told from another, so
    // full screen shows as the window layer refusing a 1280 x 720 mode and falling back to a
    // window.
    const Case cases[] = {
        {"Return takes the show's defaults", {{"key Return", List::Unchanged}}, false, true, 1280, 720, true, 1,
         "Resolution: controlled"},
        {"Dynamic resolution unchecked", {{"key shift+Tab shift+Tab space Return", List::Unchanged}}, false, true, 1280, 720, true,
         1, "Resolution: fixed scale 1\n"},
        {"Fullscreen unchecked",
         {{"key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space Return", List::Unchanged}},
         false, true, 1280, 720, false, 1},
        {"the listed size, windowed, with 4x",
         {{"key shift+Tab shift+Tab shift+Tab Down Down shift+Tab shift+Tab space shift+Tab Down Return", List::Unchanged}},
         false, true, 800, 500, false, 4},
        {"Escape and Return in an open list stay in the list",
         {{"key shift+Tab shift+Tab shift+Tab alt+Down", List::Opens},
          {"key Down Return", List::Closes},
          {"key alt+Down", List::Opens},
          {"key Escape", List::Closes},
          {"key Return", List::Unchanged}},
         false, true, 1280, 720, true, 2},
        {"Reduce flashing checked", {{"key shift+Tab space Return", List::Unchanged}}, false, true, 1280, 720, true, 1,
         nullptr, true},
        {"Escape cancels", {{"key Escape", List::Unchanged}}, false, false, 0, 0, false, 0},
        {"Return on Cancel cancels", {{"key Tab Return", List::Unchanged}}, false, false, 0, 0, false, 0},
        {"the close box cancels", {}, true, false, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir directory;
        linkDataTree(directory.path());
        ChildProcess show;
        ASSERT_TRUE(show.start(program, {}, directory.path(),
                               environmentWith({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                               {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "NO_AT_BRIDGE=1"})));

        unsigned long dialog = x.waitForWindow(Title, 0, 30000);
        ASSERT_NE(dialog, 0u) << "no dialog appeared";
        x.xdotool("windowfocus --sync " + std::to_string(dialog));
        if (c.closeBox)
            x.requestClose(dialog);
        for (const Keys& keys : c.keys) {
            x.xdotool(keys.commands);
            if (keys.list != List::Unchanged) {
                const bool open = keys.list == List::Opens;
                ASSERT_TRUE(x.waitForPopup(open, 20000))
                    << "after \"" << keys.commands << "\" no list " << (open ? "opened" : "closed");
            }
        }

        if (c.runs) {
            unsigned long window = x.waitForWindow(Title, dialog, 60000);
            ASSERT_NE(window, 0u) << "the show's window did not appear";
            int width = 0, height = 0;
            ASSERT_TRUE(x.windowSize(window, width, height));
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            show.signal(SIGTERM);
        }
        EXPECT_EQ(show.wait(120000), 0) << "the program did not end with exit status 0";

        std::string log = readTextFile(directory.file("log.txt"));
        if (c.runs) {
            EXPECT_NE(log.find("Application has quit"), std::string::npos) << log;
            if (c.samples > 1)
                EXPECT_NE(log.find("with " + std::to_string(c.samples) + " x MSAA"), std::string::npos) << log;
            else
                EXPECT_EQ(log.find(" x MSAA"), std::string::npos) << log;
            bool refused = log.find("SDL_SetWindowDisplayMode failed") != std::string::npos;
            EXPECT_EQ(refused, c.fullscreenRefused) << log;
            if (c.resolution) {
                EXPECT_NE(log.find(c.resolution), std::string::npos) << log;
            }
            EXPECT_EQ(log.find("Flashing reduced") != std::string::npos, c.reducedFlashing) << log;
        } else {
            EXPECT_EQ(log.find("Create OpenGL context"), std::string::npos) << "a window was made:\n" << log;
            EXPECT_EQ(x.waitForWindow(Title, 0, 0), 0u);
        }
    }
}
