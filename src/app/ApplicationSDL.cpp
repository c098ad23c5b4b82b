#include "app/ApplicationSDL.h"

#include "core/Assert.h"
#include "app/KeyCodes.h"
#include "core/Log.h"
#include "rend/DriverInfo.h"
#include "rend/GLCheck.h"
#include "rend/GLLoader.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

volatile std::sig_atomic_t s_quitRequested = 0;

void onSignal(int)
{
    s_quitRequested = 1;
}

struct ContextVersion
{
    int major;
    int minor;
};

ContextVersion contextVersion(int openGLVersion)
{
    if (openGLVersion == OPENGL_VERSION_3_3)
        return {3, 3};
    if (openGLVersion == OPENGL_VERSION_4_0)
        return {4, 0};
    return {3, 0};
}

void setPixelFormatAttributes(const ApplicationSettings& s, bool extended)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, s.colorBits >= 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, s.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, extended && s.sRGB ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, extended ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, extended ? s.samples : 0);
    ContextVersion v = contextVersion(s.OpenGLVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

} // namespace

ApplicationSDL::ApplicationSDL(std::string programName, const std::string& logPath)
    : Application(std::move(programName), logPath)
{
    // Threads made later inherit pinning and priority: Mesa's rasteriser threads and the
    // audio thread would share one core, so both are left to the system.
    Log::instance().writeLine("Processor affinity and thread priority left to the system");
}

ApplicationSDL::~ApplicationSDL()
{
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ApplicationSDL::requestQuit()
{
    s_quitRequested = 1;
}

bool ApplicationSDL::run()
{
    if (!showConfigDialog()) {
        if (!m_startupFailures.empty()) {
            showMessageBox("Failed to load demo");
            return false;
        }
        m_cancelled = true;
        return false;
    }
    if (!initiate())
        return false;
    while (processMessages()) {
        onFrame();
        swapBuffers();
    }
    terminate();
    destroyGLContext();
    destroyWindow();
    Log::instance().writeLine("Application has quit");
    return true;
}

bool ApplicationSDL::initiate()
{
    if (!createWindow()) {
        Log::instance().writeLine("createWindow failed");
        showMessageBox("Failed to load demo");
        return false;
    }
    GLenum glewResult = loadGLEntryPoints();
    if (glewResult != GLEW_OK) {
        Log::instance().writeLine("Unable to initiate GLEW");
        Log::instance().writeLine(glewErrorText(glewResult));
        reportStartupFailure(std::string("unable to load the OpenGL functions: ") + glewErrorText(glewResult));
        showMessageBox("Unable to initiate GLEW");
        destroyGLContext();
        destroyWindow();
        return false;
    }
    if (checkExtensions(m_settings.OpenGLVersion) != 0) {
        Log::instance().writeLine("checkExtensions failed");
        showMessageBox("Unable to initiate OpenGL 3.3");
        destroyGLContext();
        destroyWindow();
        return false;
    }
    SDL_GL_SetSwapInterval(m_settings.verticalSync ? 1 : 0);
    applyContextDefaults(m_settings.samples > 1, m_settings.sRGB);

    m_keyState.assign(256, 0);
    discardGLErrors();

    const size_t reported = m_startupFailures.size();
    if (onInitiate())
        return true;
    const std::string last = Log::instance().lastMessage();
    Log::instance().writeLine("onInitiate failed");
    // A program that gave no reason still gets one: what the failing step logged last.
    if (m_startupFailures.size() == reported)
        reportStartupFailure("start-up failed" + (last.empty() ? std::string() : ": " + last) + " (the log: " +
                             (logPath().empty() ? std::string("none") : logPath()) + ")");
    showMessageBox("Failed to load demo");
    onTerminate();
    destroyGLContext();
    destroyWindow();
    return false;
}

void ApplicationSDL::terminate()
{
    onTerminate();
    m_keyState.clear();
}

bool ApplicationSDL::processMessages()
{
    if (s_quitRequested) {
        s_quitRequested = 0;
        Log::instance().writeLine("Got quit signal");
        return false;
    }
    SDL_Event event;
    do {
        if (!SDL_PollEvent(&event))
            return true;
        if (event.type == SDL_QUIT)
            return false;
        handleEvent(event);
    } while (m_handlesAllEvents);
    return true;
}

void ApplicationSDL::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: {
            // The close box: the window goes at once, the loop ends through the quit event.
            Log::instance().writeLine("Got SDL_WINDOWEVENT_CLOSE event");
            if (m_window)
                SDL_HideWindow(m_window);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(m_window, &width, &height);
            onResize(width, height);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            onActivate();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            onDeactivate();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        onKeyDown(translateKey(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod), 1);
        break;
    case SDL_KEYUP:
        onKeyUp(translateKey(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod), 1);
        break;
    case SDL_MOUSEMOTION:
        onMouseMove(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = event.button.button == SDL_BUTTON_LEFT    ? 1
                     : event.button.button == SDL_BUTTON_RIGHT ? 2
                     : event.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                 : 0;
        if (button == 0)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            onMouseDown(event.button.x, event.button.y, button);
        else
            onMouseUp(event.button.x, event.button.y, button);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        onMouseDown(x, y, delta > 0 ? 5 : 4);
        break;
    }
    default:
        break;
    }
}

void ApplicationSDL::swapBuffers()
{
    if (m_window && m_glContext)
        SDL_GL_SwapWindow(m_window);
}

void ApplicationSDL::close()
{
    if (!m_window)
        return;
    Log::instance().writeLine("Post SDL_QUIT event");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool ApplicationSDL::createWindow()
{
    if (m_headless) {
        // No display: render through EGL off screen, play sound on nothing.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Our own handlers: SIGINT and SIGTERM end the show like the close box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!m_videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::instance().writeFormatted("SDL_InitSubSystem failed: %s", SDL_GetError());
            reportStartupFailure(std::string("no display to open a window on (") + SDL_GetError() +
                                 "); start it on a desktop, or headless to render without one");
            return false;
        }
        m_videoStarted = true;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // The pixel format is fixed when the window is made, so the multisample and sRGB
    // search (with its silent fall-back) runs first, on a throw-away window.
    bool extended = false;
    if (m_settings.sRGB || m_settings.samples >= 2) {
        setPixelFormatAttributes(m_settings, true);
        Log::instance().writeFormatted("Trying to find a %s pixelformat with %d x MSAA", m_settings.sRGB ? "sRGB" : "",
                                       m_settings.samples);
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (probe) {
            SDL_GLContext context = SDL_GL_CreateContext(probe);
            if (context) {
                int buffers = 0, samples = 0;
                SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
                SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
                extended = m_settings.samples < 2 || (buffers > 0 && samples >= m_settings.samples);
                SDL_GL_MakeCurrent(probe, nullptr);
                SDL_GL_DeleteContext(context);
            }
            SDL_DestroyWindow(probe);
        }
    }
    setPixelFormatAttributes(m_settings, extended);

    m_window = SDL_CreateWindow(m_settings.title.c_str(), m_settings.fullscreen ? 0 : SDL_WINDOWPOS_UNDEFINED,
                                m_settings.fullscreen ? 0 : SDL_WINDOWPOS_UNDEFINED, m_settings.width,
                                m_settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        Log::instance().writeFormatted("SDL_CreateWindow failed: %s", SDL_GetError());
        reportStartupFailure(std::string("unable to open a window: ") + SDL_GetError());
        return false;
    }
    // SDL changes the display mode for a window, so the window comes first; a refused mode
    // leaves it windowed, with the windowed styles.
    if (m_settings.fullscreen)
        m_settings.fullscreen = changeDisplayMode(m_settings.width, m_settings.height, m_settings.colorBits);
    if (m_settings.fullscreen) {
        SDL_SetWindowAlwaysOnTop(m_window, SDL_TRUE);
    } else {
        SDL_SetWindowResizable(m_window, m_settings.resizable ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(m_window, m_settings.alwaysOnTop ? SDL_TRUE : SDL_FALSE);
    }
    if (!createGLContext()) {
        Log::instance().writeLine("createGLContext failed");
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_DisableScreenSaver();
    SDL_ShowWindow(m_window);
    if (!m_settings.showCursor)
        SDL_ShowCursor(SDL_DISABLE);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    onResize(width, height);
    // The display settles after the mode switch before anything is drawn (an offscreen one has
    // nothing to settle).
    if (m_settings.fullscreen && !m_headless)
        SDL_Delay(2000);
    return true;
}

bool ApplicationSDL::changeDisplayMode(int width, int height, int colorBits)
{
    // SDL switches to the window's mode when the full-screen window shows. The mode it will
    // use is known now: it must be the one asked for, not merely the closest larger one.
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode chosen{};
    char reason[160] = "";
    if (SDL_SetWindowDisplayMode(m_window, &wanted) != 0 || SDL_GetWindowDisplayMode(m_window, &chosen) != 0 ||
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
        std::snprintf(reason, sizeof reason, "%s", SDL_GetError());
    } else if (chosen.w != width || chosen.h != height ||
               static_cast<int>(SDL_BYTESPERPIXEL(chosen.format)) * 8 != colorBits) {
        // Counted as the dialog counts a mode's bits: what a pixel takes in memory.
        std::snprintf(reason, sizeof reason, "the display offers %d x %d at %d bits for %d x %d at %d bits",
                      chosen.w, chosen.h, static_cast<int>(SDL_BYTESPERPIXEL(chosen.format)) * 8, width, height,
                      colorBits);
    } else {
        return true;
    }
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_SetWindowDisplayMode(m_window, nullptr);
    Log::instance().writeFormatted("SDL_SetWindowDisplayMode failed: %s", reason);
    return false;
}

bool ApplicationSDL::createGLContext()
{
    ContextVersion v = contextVersion(m_settings.OpenGLVersion);
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (!context) {
        // One attempt: no other version or profile is tried.
        Log::instance().writeLine("SDL_GL_CreateContext failed");
        Log::instance().writeFormatted("%s for %d.%d", SDL_GetError(), v.major, v.minor);
        reportStartupFailure("no OpenGL " + std::to_string(v.major) + "." + std::to_string(v.minor) +
                             " core context: " + SDL_GetError() + " (Mesa's software driver has one)");
        return false;
    }
    if (SDL_GL_MakeCurrent(m_window, context) != 0) {
        Log::instance().writeLine("SDL_GL_MakeCurrent failed");
        SDL_GL_DeleteContext(context);
        return false;
    }
    m_glContext = context;
    Log::instance().writeFormatted("Create OpenGL context for version %d.%d", v.major, v.minor);
    return true;
}

int ApplicationSDL::refreshRate() const
{
    SDL_DisplayMode mode{};
    if (m_headless || !m_window || SDL_GetWindowDisplayMode(m_window, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

int ApplicationSDL::checkExtensions(int openGLVersion)
{
    ASSERT(OPENGL_VERSION_3_3 == openGLVersion, "only OpenGL 3.3 is checked for");
    Log& log = Log::instance();
    DriverInfo info = queryDriverInfo();

    log.beginSection("driver");
    log.writeLine("GL_VENDOR: " + info.vendor);
    log.writeLine("GL_RENDERER: " + info.renderer);
    log.writeLine("GL_VERSION: " + info.version);
    log.writeLine("GL_SHADING_LANGUAGE_VERSION: " + info.shadingLanguageVersion);
    log.endSection("driver");

    log.beginSection("limits");
    log.endSection("limits");

    int result = 0;
    log.beginSection("extensions");
    if (!info.extensionString.empty())
        log.writeLine("GL_EXTENSIONS: " + info.extensionString);
    else
        for (const std::string& name : info.extensions)
            log.writeLine(name);
    if (info.version33) {
        log.writeLine("GLEW_VERSION_3_3");
    } else {
        log.writeLine("Missing GLEW_VERSION_3_3");
        reportStartupFailure("the OpenGL driver (" + info.renderer + ", " + info.version +
                             ") lacks OpenGL 3.3 (Mesa's software driver has it)");
        result = 1;
    }
    log.endSection("extensions");

    if (!info.windowSystem.empty() && !info.windowSystemExtensions.empty()) {
        log.beginSection(info.windowSystem);
        std::istringstream names(info.windowSystemExtensions);
        for (std::string name; names >> name;)
            if (name.size() > 1)
                log.writeLine(name);
        log.endSection(info.windowSystem);
    }
    return result;
}

void ApplicationSDL::destroyGLContext()
{
    if (m_glContext && m_window) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
}

void ApplicationSDL::destroyWindow()
{
    if (m_window) {
        if (!m_settings.showCursor)
            SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        Log::instance().writeLine("Window destroyed");
    }
}

void ApplicationSDL::reportStartupFailure(const std::string& reason)
{
    Log::instance().writeLine(reason);
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), reason.c_str());
    m_startupFailures.push_back(reason);
}

void ApplicationSDL::showMessageBox(const char* text)
{
    std::fprintf(stderr, "Kelvane: %s\n", text);
    if (m_headless)
        return;
    // Started from a menu nobody sees standard error: the box says why as well.
    std::string message = text;
    for (const std::string& reason : m_startupFailures)
        message += "\n\n" + reason;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Kelvane", message.c_str(), m_window);
}

int ApplicationSDL::translateKey(int sdlKeycode, int sdlScancode, uint16_t modifiers)
{
    return translateKeyCode(sdlKeycode, sdlScancode, modifiers);
}
