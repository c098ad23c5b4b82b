#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct SDL_Window;

// A real GL 3.3 core context on whatever SDL video driver the environment names
// (the tests run with SDL_VIDEODRIVER=offscreen: EGL on Mesa llvmpipe, no display).
class TestGLContext
{
public:
    TestGLContext(int width = 64, int height = 64);
    ~TestGLContext();
    bool ok() const { return m_ok; }
    SDL_Window* window() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_ok = false;
};

// GoogleTest fixture: one context for the whole test suite, made current for each test.
class GLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // RGBA8 pixels of the bound read framebuffer, bottom row first (as GL returns them).
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);

    static TestGLContext* s_context;
};
