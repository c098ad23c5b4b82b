#pragma once

#include "app/Application.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

// The Linux platform layer: window, GL context and events over SDL2.
class ApplicationSDL : public Application
{
public:
    explicit ApplicationSDL(std::string programName = "kelvane", const std::string& logPath = "");
    ~ApplicationSDL() override;

    bool run() override;
    [[nodiscard]] bool initiate() override;
    void terminate() override;
    bool processMessages() override;
    void swapBuffers() override;
    void close() override;
    void* getWindowHandle() override { return m_window; }

    // No display: SDL's offscreen video driver over EGL, no message boxes (errors go
    // to standard error). Must be chosen before run().
    void setHeadless(bool headless) { m_headless = headless; }
    // Every waiting event is handled before the next frame instead of one per frame, so
    // keys keep up with a slow picture (maker mode).
    void setHandlesAllEvents(bool all) { m_handlesAllEvents = all; }
    bool headless() const { return m_headless; }
    // Frames per second of the display the window is on; 0 when it does not say (headless).
    int refreshRate() const;

    // Asks the loop to end from outside the event queue (signal handlers): the same
    // path as the close box. Safe to call from a signal handler.
    static void requestQuit();

    // True when the viewer cancelled the settings dialog (no window was made).
    bool cancelled() const { return m_cancelled; }

    // A start-up step that failed says why, in words the user can act on (which file,
    // folder or tool, where it looked): the reason goes to the log and to standard error at
    // once, and into the message box that ends the start-up. A dialog step that reports
    // one and returns false ends the start-up as a failure, not as a cancel.
    void reportStartupFailure(const std::string& reason);
    const std::vector<std::string>& startupFailures() const { return m_startupFailures; }

    // SDL keycode and modifier state to the engine key code (0 when it has none).
    static int translateKey(int sdlKeycode, int sdlScancode, uint16_t modifiers);

protected:
    [[nodiscard]] bool createWindow();
    [[nodiscard]] bool changeDisplayMode(int width, int height, int colorBits);
    [[nodiscard]] bool createGLContext();
    int checkExtensions(int openGLVersion);
    void destroyGLContext();
    void destroyWindow();
    // The box that ends a failed start-up, with the reasons reported; its text always goes
    // to standard error, as the last line.
    void showMessageBox(const char* text);
    void handleEvent(const SDL_Event& event);

private:
    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_headless = false;
    bool m_handlesAllEvents = false;
    bool m_cancelled = false;
    bool m_videoStarted = false;
    std::vector<uint8_t> m_keyState;
    std::vector<std::string> m_startupFailures;
};
