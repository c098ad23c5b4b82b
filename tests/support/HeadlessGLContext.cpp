#include "support/HeadlessGLContext.h"

#include "rend/GLLoader.h"

#include <SDL.h>

#include <cstdlib>

HeadlessGLContext::HeadlessGLContext(int width, int height)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (m_videoStarted) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = SDL_CreateWindow("headless", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (m_window)
        m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        m_error = SDL_GetError();
        return;
    }
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        m_error = SDL_GetError();
        return;
    }
    GLenum loaded = loadGLEntryPoints();
    m_ok = loaded == GLEW_OK;
    if (!m_ok)
        m_error = glewErrorText(loaded);
}

HeadlessGLContext::~HeadlessGLContext()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
