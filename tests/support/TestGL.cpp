#include "support/TestGL.h"

#include "rend/GLCheck.h"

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
    discardGLErrors();
}

std::vector<uint8_t> GLTest::readPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
