#pragma once

#include "core/FunctionName.h"

#include <GL/glew.h>
#include <string>

// GL error reporting: a pending error, an incomplete framebuffer or a shader's
// information log becomes one log line. None of these stops the program.
std::string FormatErrorLocation(int line, const char* file, const char* function);
void CheckGLError(const char* function, int line, const char* file);
// The location is that of the caller (the status query inside Framebuffer::create).
void CheckFramebufferStatus(GLenum status, int line = __builtin_LINE(), const char* file = __builtin_FILE());
// Both return the information log they reported ("" when there was none).
std::string CheckShaderError(GLuint shader, int line, const char* name, const char* file = __builtin_FILE());
std::string CheckObjectError(GLuint program, int line, const char* name, const char* file = __builtin_FILE());

// Drops every pending GL error unreported, for steps known to leave harmless ones behind.
void discardGLErrors();

// Checks after a GL call, naming the calling operation ("Device::setBlendState").
#define CHECK_GL_ERROR() CheckGLErrorAt(__PRETTY_FUNCTION__, __LINE__, __FILE__)

// Builds the qualified name only when an error is actually pending.
void CheckGLErrorAt(const char* prettyFunction, int line, const char* file);
