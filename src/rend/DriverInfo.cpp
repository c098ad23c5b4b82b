/*
 * Collects what the current context reports about its driver and window system, and sets a few
 * context-wide switches and hints. Both functions need a current GL context with GLEW initialised,
 * since the 3.3 flag and the indexed extension query come from GLEW.
 */
#include "rend/DriverInfo.h"

#include "rend/GLCheck.h"

#include <EGL/egl.h>
#include <GL/glx.h>

namespace {

std::string glString(GLenum name)
{
    // GL returns null when it refuses a name, and a std::string must not be built from null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

DriverInfo queryDriverInfo()
{
    DriverInfo info;
    info.vendor = glString(GL_VENDOR);
    info.renderer = glString(GL_RENDERER);
    info.version = glString(GL_VERSION);
    info.shadingLanguageVersion = glString(GL_SHADING_LANGUAGE_VERSION);
    // Core profiles refuse the single string with GL_INVALID_ENUM; the list comes by index.
    info.extensionString = glString(GL_EXTENSIONS);
    // Without this, the error from the refused query would surface at the next CHECK_GL_ERROR and
    // be blamed on an innocent call.
    discardGLErrors();
    if (info.extensionString.empty()) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name)
                info.extensions.emplace_back(reinterpret_cast<const char*>(name));
        }
        CHECK_GL_ERROR();
    }
    info.version33 = GLEW_VERSION_3_3;

    EGLDisplay eglDisplay = eglGetCurrentDisplay();
    // EGL is asked first and GLX only when no EGL display is current. With neither, both window
    // system fields stay empty.
    if (eglDisplay != EGL_NO_DISPLAY) {
        info.windowSystem = "egl";
        const char* text = eglQueryString(eglDisplay, EGL_EXTENSIONS);
        info.windowSystemExtensions = text ? text : "";
    } else if (Display* display = glXGetCurrentDisplay()) {
        info.windowSystem = "glx";
        const char* text = glXQueryExtensionsString(display, DefaultScreen(display));
        info.windowSystemExtensions = text ? text : "";
    }
    return info;
}

void applyContextDefaults(bool multisample, bool sRGB)
{
    if (multisample) {
        glEnable(GL_MULTISAMPLE);
        CHECK_GL_ERROR();
    }
    if (sRGB) {
        glEnable(GL_FRAMEBUFFER_SRGB);
        CHECK_GL_ERROR();
    }
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_TEXTURE_COMPRESSION_HINT, GL_NICEST);
    glHint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST);
    CHECK_GL_ERROR();
}
