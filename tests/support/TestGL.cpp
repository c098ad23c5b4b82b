/*
 * Shares one GL context among the tests of a suite, created before the first, checked before each
 * and deleted after the last.
 */
#include "support/TestGL.h"

#include "rend/GLCheck.h"
#include "support/ReadBack.h"

HeadlessGLContext* GLTest::s_context = nullptr;

void GLTest::SetUpTestSuite()
{
    if (!s_context)
        s_context = new HeadlessGLContext(64, 64);
}

void GLTest::TearDownTestSuite()
{
    delete s_context;
    s_context = nullptr;
}

void GLTest::SetUp()
{
    ASSERT_TRUE(s_context && s_context->ok()) << "no GL 3.3 core context: " << (s_context ? s_context->error() : "");
    // Errors left by an earlier test would otherwise show up in this one.
    discardGLErrors();
}

std::vector<uint8_t> GLTest::readPixels(int x, int y, int width, int height)
{
    return readBoundPixels(x, y, width, height);
}
