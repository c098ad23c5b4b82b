#pragma once

#include "app/Application.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
union SDL_Event;

// The Linux platform layer: window, GL context and events over SDL2.
class ApplicationSDL : public Application
{
public:
    ApplicationSDL();
    ~ApplicationSDL() override;

    bool run() override;
    bool initiate() override;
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

    // Asks the loop to end from outside the event queue (signal handlers): the same
    // path as the close box. Safe to call from a signal handler.
    static void requestQuit();

    // True when the viewer cancelled the settings dialog (no window was made).
    bool cancelled() const { return m_cancelled; }

    // SDL keycode and modifier state to the engine key code (0 when it has none).
    static int translateKey(int sdlKeycode, int sdlScancode, uint16_t modifiers);

protected:
    bool createWindow();
    bool changeDisplayMode(int width, int height, int colorBits);
    bool createGLContext();
    int checkExtensions(int openGLVersion);
    void destroyGLContext();
    void destroyWindow();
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
};
