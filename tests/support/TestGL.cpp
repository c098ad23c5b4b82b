#include "support/TestGL.h"

#include "rend/GLCheck.h"
#include "rend/GLLoader.h"

#include <SDL.h>

TestGLContext* GLTest::s_context = nullptr;

TestGLContext::TestGLContext(int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window)
        return;
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return;
    SDL_GL_MakeCurrent(m_window, m_context);
    m_ok = loadGLEntryPoints() == GLEW_OK;
}

TestGLContext::~TestGLContext()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLTest::SetUpTestSuite()
{
    if (!s_context)
        s_context = new TestGLContext();
}

void GLTest::TearDownTestSuite()
{
    delete s_context;
    s_context = nullptr;
}

void GLTest::SetUp()
{
    ASSERT_TRUE(s_context && s_context->ok()) << "no GL 3.3 core context: " << SDL_GetError();
    discardGLErrors();
}

std::vector<uint8_t> GLTest::readPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
