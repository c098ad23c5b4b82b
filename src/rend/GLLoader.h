#pragma once

#include <GL/glew.h>

// Loads the GL entry points for the current context through GLEW (experimental mode).
// Debian's GLEW is built for GLX: on an EGL context glewInit() loads every GL entry
// point and then answers GLEW_ERROR_NO_GLX_DISPLAY. That answer, with the entry points
// present, is success. Returns GLEW_OK or the error code.
GLenum loadGLEntryPoints();

// GLEW's error text for a code; codes above 4 use the text of code 4, as GLEW's own table ends there.
const char* glewErrorText(GLenum code);

// True when the loaded entry points come from an EGL context (no GLX display).
bool glLoadedWithoutGLX();
