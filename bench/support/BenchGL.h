#pragma once

#include <functional>

// Runs the registered benchmarks with the tests' headless GL 3.3 core context of the given
// size (without a display, on SDL's offscreen driver: EGL on Mesa). `prepare` runs once the
// context is current (false ends the program with 1), `release` before the context goes.
// Returns the program's exit status.
int runWithGLContext(int argc, char** argv, const char* name, int width, int height,
                     const std::function<bool()>& prepare = {}, const std::function<void()>& release = {});
