#include "app/ApplicationAdapter.h"
#include "app/KeyCodes.h"
#include "support/LogCapture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small program on the shell that records what it is asked to do, in order.
class RecordingApplication : public ApplicationAdapter
{
public:
    std::vector<std::string> calls;
    int closeAtFrame = -1;
    std::vector<SDL_Event> eventsAtFrame1;
    bool failInitiate = false;
    int frames = 0;

    RecordingApplication() { setHeadless(true); }

    bool showConfigDialog() override
    {
        calls.push_back("dialog");
        m_settings.width = 160;
        m_settings.height = 90;
        return true;
    }
    bool onInitiate() override
    {
        calls.push_back("initiate");
        return !failInitiate;
    }
    void onTerminate() override { calls.push_back("terminate"); }
    bool onFrame() override
    {
        ++frames;
        calls.push_back("frame " + std::to_string(frames));
        if (frames == 1)
            for (SDL_Event e : eventsAtFrame1)
                SDL_PushEvent(&e);
        if (frames == closeAtFrame)
            close();
        if (frames > 200)
            close(); // a broken loop must not hang the test
        return true;
    }
    void swapBuffers() override
    {
        calls.push_back("present " + std::to_string(frames));
        ApplicationAdapter::swapBuffers();
    }
    void onKeyDown(int key, int) override { calls.push_back("keydown " + std::to_string(key)); }
    void onKeyUp(int key, int) override
    {
        calls.push_back("keyup " + std::to_string(key));
        if (key == KEY_ESCAPE)
            close();
    }
    void onResize(int width, int height) override
    {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode key)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST(Application, WholeLifeHeadlessWithCloseFromAFrame)
{
    RecordingApplication app;
    LogCapture log;
    app.closeAtFrame = 3;
    EXPECT_TRUE(app.run());
    // The frame that asks to close is still presented; no frame follows it.
    std::vector<std::string> expected = {"dialog", "resize 160x90", "initiate", "frame 1", "present 1", "frame 2",
                                         "present 2", "frame 3", "present 3", "terminate"};
    EXPECT_EQ(app.calls, expected);

    auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Application has quit");
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at("Create OpenGL context for version 3.3"), at("[ driver ]"));
    EXPECT_LT(at("[ driver ]"), at("[ limits ]"));
    EXPECT_LT(at("[ limits ]"), at("[ extensions ]"));
    EXPECT_LT(at("[ extensions ]"), at("[ egl ]"));
    EXPECT_LT(at("[ egl ]"), at("Post SDL_QUIT event"));
    EXPECT_TRUE(log.contains("\tGL_RENDERER: llvmpipe")) << log.text();
    EXPECT_TRUE(log.contains("\tGLEW_VERSION_3_3"));
}

TEST(Application, EscapeActsOnReleaseOnly)
{
    RecordingApplication app;
    LogCapture log;
    app.eventsAtFrame1 = {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)};
    app.closeAtFrame = 6; // the presses alone must not end the show
    app.run();
    EXPECT_EQ(app.frames, 6);
    EXPECT_TRUE(contains(app.calls, "keydown 27"));
    EXPECT_FALSE(contains(app.calls, "keyup 27"));

    RecordingApplication released;
    released.eventsAtFrame1 = {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), keyEvent(SDL_KEYUP, SDLK_ESCAPE)};
    released.run();
    EXPECT_TRUE(contains(released.calls, "keyup 27"));
    EXPECT_LT(released.frames, 50); // ended by the release, long before the safety stop
}

TEST(Application, EventsArePassedOnOnePerFrameOrAllBeforeTheNextFrame)
{
    // Pushed during frame 1. The window system may queue events of its own among them.
    const std::vector<SDL_Event> keys = {keyEvent(SDL_KEYDOWN, SDLK_a), keyEvent(SDL_KEYUP, SDLK_a),
                                         keyEvent(SDL_KEYDOWN, SDLK_b)};
    for (bool all : {false, true}) {
        RecordingApplication app;
        LogCapture log;
        app.setHandlesAllEvents(all);
        app.eventsAtFrame1 = keys;
        app.closeAtFrame = 8;
        app.run();
        // The frame each key was handled after.
        std::vector<int> after;
        int frame = 0;
        for (const std::string& call : app.calls) {
            if (call.starts_with("frame "))
                ++frame;
            else if (call == "keydown 97" || call == "keyup 97" || call == "keydown 98")
                after.push_back(frame);
        }
        ASSERT_EQ(after.size(), 3u) << (all ? "all events" : "one a frame");
        if (all) {
            EXPECT_EQ(after, (std::vector<int>{1, 1, 1})) << "every key before the next frame";
        } else {
            EXPECT_LT(after[0], after[1]) << "one event a frame";
            EXPECT_LT(after[1], after[2]) << "one event a frame";
        }
    }
}

TEST(Application, CloseBoxEndsTheLoopAndTerminates)
{
    RecordingApplication app;
    LogCapture log;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    app.eventsAtFrame1 = {close};
    EXPECT_TRUE(app.run());
    EXPECT_LT(app.frames, 6);
    EXPECT_EQ(app.calls.back(), "terminate");
    EXPECT_TRUE(log.contains("Got SDL_WINDOWEVENT_CLOSE event"));
    EXPECT_EQ(log.lines().back(), "Application has quit");
}

TEST(Application, QuitRequestFromASignalEndsTheShowCleanly)
{
    RecordingApplication app;
    LogCapture log;
    app.closeAtFrame = 100;
    ApplicationSDL::requestQuit(); // what SIGTERM's handler does
    EXPECT_TRUE(app.run());
    EXPECT_EQ(app.frames, 0);
    EXPECT_TRUE(log.contains("Got quit signal"));
    EXPECT_EQ(log.lines().back(), "Application has quit");
}

TEST(Application, FailedInitiateReportsAndTerminates)
{
    RecordingApplication app;
    LogCapture log;
    app.failInitiate = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.run());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.frames, 0);
    EXPECT_EQ(app.calls.back(), "terminate");
    EXPECT_TRUE(log.contains("onInitiate failed"));
    EXPECT_FALSE(log.contains("Application has quit"));
    EXPECT_NE(err.find("Kelvane: Failed to load demo"), std::string::npos) << err;
}

TEST(Application, MultisampleRequestBeyondTheDriverFallsBackSilently)
{
    struct Wanting : RecordingApplication
    {
        int samples;
        GLint gotSamples = -1;
        explicit Wanting(int s) : samples(s) {}
        bool showConfigDialog() override
        {
            RecordingApplication::showConfigDialog();
            m_settings.samples = samples;
            return true;
        }
        bool onInitiate() override
        {
            glGetIntegerv(GL_SAMPLES, &gotSamples);
            return RecordingApplication::onInitiate();
        }
    };
    struct Case
    {
        int asked;
        bool probes;
    };
    // llvmpipe offers 4 samples at most: 8 falls back to an ordinary format, 4 is granted.
    for (Case c : {Case{1, false}, Case{4, true}, Case{8, true}}) {
        Wanting app(c.asked);
        LogCapture log;
        app.closeAtFrame = 1;
        ASSERT_TRUE(app.run()) << log.text();
        EXPECT_EQ(log.contains("Trying to find a  pixelformat with " + std::to_string(c.asked) + " x MSAA"), c.probes);
        EXPECT_TRUE(log.contains("Create OpenGL context for version 3.3"));
        if (c.asked == 1)
            EXPECT_EQ(app.gotSamples, 0);
        else if (c.asked == 4)
            EXPECT_EQ(app.gotSamples, 4);
        else
            EXPECT_TRUE(app.gotSamples == 0 || app.gotSamples >= 8) << app.gotSamples;
    }
}

// Full screen switches the display to exactly the mode asked for, or, when the display has no
// such mode, stays in a window with one log line. The offscreen display takes any size, in
// 32-bit pixels only.
TEST(Application, FullScreenSwitchesTheDisplayModeOrStaysInAWindow)
{
    struct Wanting : RecordingApplication
    {
        int colorBits;
        bool fullscreen = false;
        Uint32 windowFlags = 0;
        SDL_DisplayMode display{};
        explicit Wanting(int bits) : colorBits(bits) {}
        bool showConfigDialog() override
        {
            RecordingApplication::showConfigDialog();
            m_settings.fullscreen = true;
            m_settings.colorBits = colorBits;
            return true;
        }
        bool onInitiate() override
        {
            SDL_Window* window = static_cast<SDL_Window*>(getWindowHandle());
            fullscreen = m_settings.fullscreen;
            windowFlags = SDL_GetWindowFlags(window);
            SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &display);
            return RecordingApplication::onInitiate();
        }
    };
    struct Case
    {
        int colorBits;
        bool fullscreen;
        const char* failure; // the one log line of a refused mode
    };
    const Case cases[] = {
        {32, true, nullptr},
        {16, false, "SDL_SetWindowDisplayMode failed: the display offers 160 x 90 at 32 bits for 160 x 90 at 16 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorBits);
        Wanting app(c.colorBits);
        LogCapture log;
        app.closeAtFrame = 1;
        ASSERT_TRUE(app.run()) << log.text();
        EXPECT_EQ(app.fullscreen, c.fullscreen);
        EXPECT_EQ((app.windowFlags & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
        if (c.fullscreen) {
            EXPECT_EQ(app.display.w, 160);
            EXPECT_EQ(app.display.h, 90);
        }
        std::vector<std::string> failures;
        for (const std::string& line : log.lines())
            if (line.starts_with("SDL_SetWindowDisplayMode"))
                failures.push_back(line);
        EXPECT_EQ(failures, c.failure ? std::vector<std::string>{c.failure} : std::vector<std::string>{});
    }
}

TEST(KeyCodes, TranslationTable)
{
    struct Case
    {
        SDL_Keycode key;
        uint16_t mod;
        int expected;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, 0, 27},        {SDLK_RETURN, 0, 13},        {SDLK_SPACE, 0, 32},
        {SDLK_a, 0, 'a'},            {SDLK_a, KMOD_LSHIFT, 'A'},  {SDLK_a, KMOD_CAPS, 'A'},
        {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 'a'}, {SDLK_1, 0, '1'}, {SDLK_PAGEUP, 0, 280},
        {SDLK_PAGEDOWN, 0, 281},     {SDLK_END, 0, 279},          {SDLK_HOME, 0, 278},
        {SDLK_LEFT, 0, 276},         {SDLK_UP, 0, 273},           {SDLK_RIGHT, 0, 275},
        {SDLK_DOWN, 0, 274},         {SDLK_INSERT, 0, 277},       {SDLK_DELETE, 0, 127},
        {SDLK_F1, 0, 282},           {SDLK_F12, 0, 293},          {SDLK_LSHIFT, 0, 304},
        {SDLK_RSHIFT, 0, 303},       {SDLK_LCTRL, 0, 306},        {SDLK_RCTRL, 0, 305},
        {SDLK_LALT, 0, 0},           {SDLK_RALT, 0, 0},           {SDLK_KP_5, 0, '5'},
        {SDLK_CAPSLOCK, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationSDL::translateKey(c.key, 0, c.mod), c.expected) << SDL_GetKeyName(c.key);
}
