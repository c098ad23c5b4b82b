#pragma once

#include "rend/DeviceCounters.h"

#include <GL/glew.h>
#include <cstdint>

// What the context has bound, as the renderer last bound it. Every texture, buffer, vertex
// array and draw-framebuffer bind in the renderer goes through here, so binding what is
// already bound never reaches GL. The record follows GL's own rules: deleting an object
// unbinds it everywhere in the context, the element-array binding belongs to the vertex
// array, an indexed buffer binding also sets the generic binding of its target. One GL
// context per process (as the program record); a new context, or GL binds made behind the
// renderer's back, need forget().
class GLBindings
{
public:
    // Binding points past these are bound every time, never filtered.
    static constexpr int kTextureUnits = 48;
    static constexpr int kIndexedBindings = 48;
    static constexpr int kVertexAttributes = 16;

    // Every binding unknown: the next bind of each reaches GL.
    static void forget();
    // The record read from the current context (once, when a device starts on it).
    static void readFromGL();

    // Where binds are counted, issued and filtered by kind (textures, buffers, framebuffers);
    // null counts nowhere.
    static void countInto(DeviceCounters* counters);
    // While on, every bind that passes the record is first checked against GL's own state:
    // one that changes nothing counts as redundant, and a filtered bind GL disagrees with
    // counts as stale and logs a line (a record out of step). For benchmarks only: it asks
    // GL at every call.
    static void setAudit(bool on);
    static bool auditing();
    // Audit helpers for the device's own state calls: GL's current integer or float values of
    // `pname` equal `values` (n of them), or capability `capability` is `on`.
    static bool glHasInts(GLenum pname, const GLint* values, int n);
    static bool glHasFloats(GLenum pname, const GLfloat* values, int n);
    static bool glHasEnabled(GLenum capability, bool on);
    // Counts one redundant call of `kind` (one the audit found GL already had the value of).
    static void countRedundant(DeviceCall kind);

    static void activeTexture(int32_t unit);
    // On the active unit.
    static void bindTexture(GLenum target, GLuint texture);
    static void bindTextureToUnit(int32_t unit, GLenum target, GLuint texture);
    static void bindBuffer(GLenum target, GLuint buffer);
    // Binds a range of `buffer` to indexed point `index` of `target`; the generic binding of
    // `target` becomes `buffer` too.
    static void bindBufferRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size);
    static void bindVertexArray(GLuint array);
    // The bound vertex array was just made: no element array, every attribute array off.
    static void vertexArrayIsNew();
    static void bindDrawFramebuffer(GLuint framebuffer);

    // Attribute arrays of the bound vertex array: a pointer into the bound array buffer and the
    // enable flag, each sent only when it differs from what the vertex array holds.
    static void vertexAttribPointer(GLuint location, GLint components, GLenum type, GLsizei stride, uintptr_t offset);
    static void enableVertexAttribArray(GLuint location, bool on);
    // Bit i: attribute array i is (believed) enabled.
    static uint32_t enabledVertexAttribArrays();

    // The recorded binding, or kUnknown.
    static constexpr GLuint kUnknown = 0xffffffffu;
    static GLuint boundTexture(int32_t unit, GLenum target);
    static GLuint boundBuffer(GLenum target);
    static GLuint boundVertexArray();
    static GLuint boundDrawFramebuffer();

    // Delete the GL object and drop it from every binding that held it.
    static void deleteTexture(GLuint texture);
    static void deleteBuffer(GLuint buffer);
    static void deleteVertexArray(GLuint array);
    static void deleteFramebuffer(GLuint framebuffer);
};
