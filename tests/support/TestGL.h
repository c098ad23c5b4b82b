#pragma once

#include "support/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// GoogleTest fixture: one 64 x 64 context for the whole test suite, made current for each test.
class GLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // RGBA8 pixels of the bound read framebuffer, bottom row first (as GL returns them).
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);

    static HeadlessGLContext* s_context;
};
