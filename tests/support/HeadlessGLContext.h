#pragma once

#include <string>

struct SDL_Window;

// A current GL 3.3 core context (24-bit depth, 8-bit stencil, double-buffered) in a hidden
// window, for tests and benchmarks. It runs on the SDL video driver the environment names;
// with none named and no display, on SDL's offscreen driver (EGL on Mesa llvmpipe).
class HeadlessGLContext
{
public:
    HeadlessGLContext(int width, int height);
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    bool ok() const { return m_ok; }
    // Why there is no context, when there is none.
    const std::string& error() const { return m_error; }
    SDL_Window* window() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoStarted = false;
    bool m_ok = false;
    std::string m_error;
};
