#include "BenchGL.h"

#include "rend/GLLoader.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int runWithGLContext(int argc, char** argv, const char* name, int width, int height,
                     const std::function<bool()>& prepare, const std::function<void()>& release)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (ready) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow(name, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        ready = context && SDL_GL_MakeCurrent(window, context) == 0 && loadGLEntryPoints() == GLEW_OK;
        if (!ready)
            std::fprintf(stderr, "%s: no GL 3.3 core context: %s\n", name, SDL_GetError());
    }
    if (ready && prepare && !prepare()) {
        std::fprintf(stderr, "%s: setting up the benchmark failed\n", name);
        ready = false;
    }
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ready ? 0 : 1;
}
