#include "rend/GLLoader.h"

#include "rend/GLCheck.h"

namespace {
bool s_withoutGLX = false;
}

GLenum loadGLEntryPoints()
{
    glewExperimental = GL_TRUE;
    GLenum result = glewInit();
    s_withoutGLX = false;
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (result == GLEW_ERROR_NO_GLX_DISPLAY && glGetStringi != nullptr && glCreateProgram != nullptr &&
        glGenVertexArrays != nullptr) {
        s_withoutGLX = true;
        result = GLEW_OK;
    }
#endif
    // glewInit leaves GL_INVALID_ENUM behind on core profiles (it asks for GL_EXTENSIONS).
    discardGLErrors();
    return result;
}

const char* glewErrorText(GLenum code)
{
    return reinterpret_cast<const char*>(glewGetErrorString(code > 4 ? 4 : code));
}

bool glLoadedWithoutGLX()
{
    return s_withoutGLX;
}
