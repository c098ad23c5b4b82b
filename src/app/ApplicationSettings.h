#pragma once

#include <cstdint>
#include <string>

enum OpenGLVersionCode : int32_t
{
    OPENGL_VERSION_3_3 = 0,
    OPENGL_VERSION_4_0 = 1,
};

// What the window and context are made from; filled by the settings dialog or the command line.
struct ApplicationSettings
{
    std::string title;
    int32_t width = 1024;
    int32_t height = 768;
    int32_t colorBits = 32;
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
    int32_t samples = 1;
    bool fullscreen = false;
    bool verticalSync = false;
    bool showCursor = false;
    bool alwaysOnTop = true;
    bool resizable = false;
    int32_t OpenGLVersion = OPENGL_VERSION_3_3;
    bool sRGB = false;
    // A live show may draw below the window's size to keep its frame rate.
    bool dynamicResolution = true;
    // The viewer's choice to soften the show's flashes (for photosensitive viewers).
    bool reduceFlashing = false;
};
