/*
 * Keeps one record of what the GL context has bound, so that a bind which would change nothing
 * stays out of the driver. A bind compares the wanted value with s_record, sends the call if they
 * differ, and stores the value afterwards. Entries the record cannot vouch for are kUnknown, which
 * lets the next bind through. Deletes pass through here as well, because GL drops bindings along
 * with the object. Code that binds by calling GL directly must be followed by forget() or
 * readFromGL(). Counting and auditing are optional and do not change which binds are sent.
 */
#include "rend/GLBindings.h"

#include "core/Log.h"
#include "rend/GLCheck.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr GLuint kUnknown = GLBindings::kUnknown;

// Texture targets the record follows, and the query that reads each back.
constexpr std::array<GLenum, 5> kTextureTargets = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
                                                   GL_TEXTURE_BUFFER};
// Runs parallel to kTextureTargets: textureSlot gives one index for both, so a target added to one
// needs its query at the same place in the other.
constexpr std::array<GLenum, 5> kTextureQueries = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D,
                                                   GL_TEXTURE_BINDING_3D, GL_TEXTURE_BINDING_CUBE_MAP,
                                                   GL_TEXTURE_BINDING_BUFFER};
// Generic buffer targets (the element array is kept per vertex array, apart).
constexpr std::array<GLenum, 7> kBufferTargets = {GL_ARRAY_BUFFER,        GL_PIXEL_PACK_BUFFER,
                                                  GL_PIXEL_UNPACK_BUFFER, GL_UNIFORM_BUFFER,
                                                  GL_TRANSFORM_FEEDBACK_BUFFER, GL_TEXTURE_BUFFER,
                                                  GL_COPY_WRITE_BUFFER};
// Parallel to kBufferTargets in the same way. GL_TEXTURE_BUFFER appears in both because GL uses
// that one enum as target and as query.
constexpr std::array<GLenum, 7> kBufferQueries = {GL_ARRAY_BUFFER_BINDING,        GL_PIXEL_PACK_BUFFER_BINDING,
                                                  GL_PIXEL_UNPACK_BUFFER_BINDING, GL_UNIFORM_BUFFER_BINDING,
                                                  GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, GL_TEXTURE_BUFFER,
                                                  GL_COPY_WRITE_BUFFER_BINDING};

// What one indexed uniform binding point holds. All three fields are compared, so the same buffer
// at another offset is a new bind.
struct Range
{
    GLuint buffer = kUnknown;
    GLintptr offset = 0;
    GLsizeiptr size = 0;
    bool operator==(const Range&) const = default;
};

// One attribute pointer as GL keeps it. The buffer is part of it because GL captures the
// GL_ARRAY_BUFFER binding at the moment the pointer is set; the same layout from another buffer
// must be sent again.
struct Attribute
{
    GLuint buffer = kUnknown;
    GLint components = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    uintptr_t offset = 0;
    bool operator==(const Attribute&) const = default;
};

// A bool could not say that the state is not known. Unknown equals neither wanted value, so the
// next call is sent.
enum class Known : uint8_t { Unknown, Off, On };

struct Record
{
    int32_t activeUnit = -1;
    GLuint textures[GLBindings::kTextureUnits][kTextureTargets.size()];
    GLuint buffers[kBufferTargets.size()];
    Range uniformRanges[GLBindings::kIndexedBindings];
    GLuint vertexArray = kUnknown;
    // Element-array binding of each vertex array the record has seen; one missing is unknown.
    std::vector<std::pair<GLuint, GLuint>> elementArrays;
    // Attribute arrays of the bound vertex array.
    Attribute attributes[GLBindings::kVertexAttributes];
    Known enabled[GLBindings::kVertexAttributes];
    GLuint drawFramebuffer = kUnknown;

    // The plain arrays have no initialisers, so the constructor fills them through forget().
    Record() { forget(); }
    // Resets to unknown, not to zero. Zero would claim that nothing is bound, and a needed unbind
    // would then be filtered.
    void forget()
    {
        activeUnit = -1;
        for (auto& unit : textures)
            std::fill(std::begin(unit), std::end(unit), kUnknown);
        std::fill(std::begin(buffers), std::end(buffers), kUnknown);
        std::fill(std::begin(uniformRanges), std::end(uniformRanges), Range{});
        vertexArray = kUnknown;
        elementArrays.clear();
        forgetAttributes();
        drawFramebuffer = kUnknown;
    }
    // Kept apart from forget() because switching or deleting the bound vertex array invalidates
    // only these two arrays.
    void forgetAttributes()
    {
        std::fill(std::begin(attributes), std::end(attributes), Attribute{});
        std::fill(std::begin(enabled), std::end(enabled), Known::Unknown);
    }
};

Record s_record;
// Borrowed, not owned: it must stay valid until countInto is given another pointer or null. Null
// turns counting off.
DeviceCounters* s_counters = nullptr;
bool s_audit = false;

// Returns -1 for a target the record does not follow; binds to such a target are always sent.
int textureSlot(GLenum target)
{
    for (size_t i = 0; i < kTextureTargets.size(); ++i)
        if (kTextureTargets[i] == target)
            return static_cast<int>(i);
    return -1;
}

// GL_ELEMENT_ARRAY_BUFFER gives -1 here, so callers have to test for it first and use
// elementArraySlot.
int bufferSlot(GLenum target)
{
    for (size_t i = 0; i < kBufferTargets.size(); ++i)
        if (kBufferTargets[i] == target)
            return static_cast<int>(i);
    return -1;
}

GLint queryInt(GLenum pname)
{
    GLint value = 0;
    glGetIntegerv(pname, &value);
    CHECK_GL_ERROR();
    return value;
}

// The element-array binding of the bound vertex array, as the record has it.
GLuint* elementArraySlot(bool create)
{
    // With the vertex array unknown there is no telling whose element binding is meant, so nothing
    // may be read or stored.
    if (s_record.vertexArray == kUnknown)
        return nullptr;
    for (auto& [array, buffer] : s_record.elementArrays)
        if (array == s_record.vertexArray)
            return &buffer;
    if (!create)
        return nullptr;
    // A new entry starts unknown, which makes the first element bind go out. The returned pointer
    // aims into the vector, so it must not be kept across another insertion or an erase.
    s_record.elementArrays.emplace_back(s_record.vertexArray, kUnknown);
    return &s_record.elementArrays.back().second;
}

// The common step of every bind: skip it when the record holds the value (checking GL while
// auditing), otherwise let the caller send it, checking first whether GL already had it.
// Returns true when the call must be sent.
template <class Current>
bool needed(DeviceCall kind, bool recorded, Current&& glHasIt, const char* what)
{
    if (recorded) {
        if (s_counters)
            ++s_counters->filtered[kind];
        // The query runs only while auditing. A disagreement is counted and logged, but the call
        // stays filtered, so auditing does not alter what GL receives.
        if (s_audit && !glHasIt()) {
            if (s_counters)
                ++s_counters->stale;
            Log::instance().writeFormatted("GL binding record out of step: %s", what);
        }
        return false;
    }
    if (s_counters) {
        ++s_counters->issued[kind];
        // Runs before the caller sends the call, while GL still has its old value. It needs
        // counters, as the answer has nowhere else to go.
        if (s_audit && glHasIt())
            ++s_counters->redundant[kind];
    }
    return true;
}

} // namespace

void GLBindings::forget()
{
    s_record.forget();
}

// Fills the record from GL, at the cost of many queries. The element bindings and attribute arrays
// are not read and stay unknown, as do texture units and uniform bindings beyond what the driver
// offers.
void GLBindings::readFromGL()
{
    s_record.forget();
    // Saved first, because the loop has to select each unit in turn to read its textures; the
    // selection is put back afterwards.
    const GLint active = queryInt(GL_ACTIVE_TEXTURE);
    const int units = std::min<int>(kTextureUnits, queryInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS));
    for (int unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        for (size_t slot = 0; slot < kTextureTargets.size(); ++slot)
            s_record.textures[unit][slot] = GLuint(queryInt(kTextureQueries[slot]));
    }
    glActiveTexture(static_cast<GLenum>(active));
    CHECK_GL_ERROR();
    s_record.activeUnit = active - GL_TEXTURE0;
    for (size_t slot = 0; slot < kBufferTargets.size(); ++slot)
        s_record.buffers[slot] = GLuint(queryInt(kBufferQueries[slot]));
    const int ranges = std::min<int>(kIndexedBindings, queryInt(GL_MAX_UNIFORM_BUFFER_BINDINGS));
    for (int i = 0; i < ranges; ++i) {
        GLint id = 0;
        GLint64 start = 0, size = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, GLuint(i), &id);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_START, GLuint(i), &start);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, GLuint(i), &size);
        s_record.uniformRanges[i] = Range{GLuint(id), GLintptr(start), GLsizeiptr(size)};
    }
    CHECK_GL_ERROR();
    s_record.vertexArray = GLuint(queryInt(GL_VERTEX_ARRAY_BINDING));
    s_record.drawFramebuffer = GLuint(queryInt(GL_DRAW_FRAMEBUFFER_BINDING));
}

void GLBindings::countInto(DeviceCounters* counters)
{
    s_counters = counters;
}

void GLBindings::setAudit(bool on)
{
    s_audit = on;
}

bool GLBindings::auditing()
{
    return s_audit;
}

// The buffer holds four values: n must not exceed 4, and pname must not be a state for which GL
// writes more than that.
bool GLBindings::glHasInts(GLenum pname, const GLint* values, int n)
{
    GLint current[4] = {};
    glGetIntegerv(pname, current);
    CHECK_GL_ERROR();
    return std::equal(values, values + n, current);
}

// Has the same limit of four values as glHasInts, and compares exactly, without a tolerance.
bool GLBindings::glHasFloats(GLenum pname, const GLfloat* values, int n)
{
    GLfloat current[4] = {};
    glGetFloatv(pname, current);
    CHECK_GL_ERROR();
    return std::equal(values, values + n, current);
}

bool GLBindings::glHasEnabled(GLenum capability, bool on)
{
    const bool enabled = glIsEnabled(capability) == GL_TRUE;
    CHECK_GL_ERROR();
    return enabled == on;
}

// Lets code outside this class report a redundant call it found itself; needed() already counts
// those among the binds here.
void GLBindings::countRedundant(DeviceCall kind)
{
    if (s_counters)
        ++s_counters->redundant[kind];
}

void GLBindings::activeTexture(int32_t unit)
{
    const bool recorded = unit == s_record.activeUnit;
    if (!needed(CALL_TEXTURE, recorded, [&] { return queryInt(GL_ACTIVE_TEXTURE) == GLint(GL_TEXTURE0 + unit); },
                "active texture unit"))
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    CHECK_GL_ERROR();
    s_record.activeUnit = unit;
}

void GLBindings::bindTexture(GLenum target, GLuint texture)
{
    const int slot = textureSlot(target);
    const int unit = s_record.activeUnit;
    // Null when the target is not followed, or the active unit is unknown or beyond the record.
    // The bind is then always sent and nothing is stored.
    GLuint* bound = slot >= 0 && unit >= 0 && unit < kTextureUnits ? &s_record.textures[unit][slot] : nullptr;
    auto glHasIt = [&] { return slot >= 0 && queryInt(kTextureQueries[size_t(slot)]) == GLint(texture); };
    if (!needed(CALL_TEXTURE, bound && *bound == texture, glHasIt, "texture"))
        return;
    glBindTexture(target, texture);
    CHECK_GL_ERROR();
    if (bound)
        *bound = texture;
}

// Does not promise that the unit is active on return. If unit 0 is active and unit 3 already holds
// the texture, the call is filtered and unit 0 stays active, so code that goes on to change the
// texture must select the unit itself.
void GLBindings::bindTextureToUnit(int32_t unit, GLenum target, GLuint texture)
{
    // Look before selecting the unit: a texture already there needs neither call.
    const int slot = textureSlot(target);
    if (slot >= 0 && unit >= 0 && unit < kTextureUnits && s_record.textures[unit][slot] == texture) {
        if (s_counters)
            ++s_counters->filtered[CALL_TEXTURE];
        if (s_audit) {
            // Asking about another unit means selecting it. GL's own active unit is read and
            // restored, so the audit leaves the recorded selection true.
            const GLint active = queryInt(GL_ACTIVE_TEXTURE);
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            const bool agrees = queryInt(kTextureQueries[size_t(slot)]) == GLint(texture);
            glActiveTexture(static_cast<GLenum>(active));
            CHECK_GL_ERROR();
            if (!agrees) {
                if (s_counters)
                    ++s_counters->stale;
                Log::instance().writeLine("GL binding record out of step: texture unit");
            }
        }
        return;
    }
    // The unit must come first: glBindTexture acts on the active unit, and bindTexture stores
    // under the recorded one.
    activeTexture(unit);
    bindTexture(target, texture);
}

void GLBindings::bindBuffer(GLenum target, GLuint buffer)
{
    GLuint* bound = nullptr;
    GLenum query = 0;
    // GL keeps this binding in the bound vertex array, so the right array must be bound before an
    // element buffer is.
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        bound = elementArraySlot(true);
        query = GL_ELEMENT_ARRAY_BUFFER_BINDING;
    } else if (const int slot = bufferSlot(target); slot >= 0) {
        bound = &s_record.buffers[slot];
        query = kBufferQueries[size_t(slot)];
    }
    auto glHasIt = [&] { return query != 0 && queryInt(query) == GLint(buffer); };
    if (!needed(CALL_BUFFER, bound && *bound == buffer, glHasIt, "buffer"))
        return;
    glBindBuffer(target, buffer);
    CHECK_GL_ERROR();
    if (bound)
        *bound = buffer;
}

// Only uniform bindings within the recorded range can be filtered; other targets and higher
// indices are sent each time.
void GLBindings::bindBufferRange(GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size)
{
    const Range wanted{buffer, offset, size};
    Range* bound = target == GL_UNIFORM_BUFFER && index < GLuint(kIndexedBindings) ? &s_record.uniformRanges[index]
                                                                                   : nullptr;
    auto glHasIt = [&] {
        if (target != GL_UNIFORM_BUFFER)
            return false;
        GLint id = 0;
        GLint64 start = 0, length = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, index, &id);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_START, index, &start);
        glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, index, &length);
        CHECK_GL_ERROR();
        return GLuint(id) == buffer && start == offset && length == size;
    };
    if (!needed(CALL_BUFFER, bound && *bound == wanted, glHasIt, "indexed buffer"))
        return;
    glBindBufferRange(target, index, buffer, offset, size);
    CHECK_GL_ERROR();
    if (bound)
        *bound = wanted;
    // glBindBufferRange also replaces the generic binding of the target. Without this step a later
    // bindBuffer could be filtered against the old name. A filtered range call leaves the generic
    // binding alone, so callers cannot rely on it having changed.
    if (const int slot = bufferSlot(target); slot >= 0)
        s_record.buffers[slot] = buffer;
}

// After going from array A to B and back to A, the element binding of A is still known, but its
// attribute pointers and enables are not and will be sent again.
void GLBindings::bindVertexArray(GLuint array)
{
    auto glHasIt = [&] { return queryInt(GL_VERTEX_ARRAY_BINDING) == GLint(array); };
    if (!needed(CALL_BUFFER, s_record.vertexArray == array, glHasIt, "vertex array"))
        return;
    glBindVertexArray(array);
    CHECK_GL_ERROR();
    s_record.vertexArray = array;
    // The attribute record describes one vertex array only.
    s_record.forgetAttributes();
}

// To be called once a newly generated vertex array is bound: such an array has no element buffer
// and all attributes disabled, so these can be recorded without asking GL. On an array already set
// up it would make the record wrong. The pointers stay unknown.
void GLBindings::vertexArrayIsNew()
{
    if (GLuint* element = elementArraySlot(true))
        *element = 0;
    std::fill(std::begin(s_record.enabled), std::end(s_record.enabled), Known::Off);
}

// Touches only the draw binding. The read binding is not recorded, so whoever changes that one has
// to restore it.
void GLBindings::bindDrawFramebuffer(GLuint framebuffer)
{
    auto glHasIt = [&] { return queryInt(GL_DRAW_FRAMEBUFFER_BINDING) == GLint(framebuffer); };
    if (!needed(CALL_FRAMEBUFFER, s_record.drawFramebuffer == framebuffer, glHasIt, "draw framebuffer"))
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    CHECK_GL_ERROR();
    s_record.drawFramebuffer = framebuffer;
}

void GLBindings::vertexAttribPointer(GLuint location, GLint components, GLenum type, GLsizei stride, uintptr_t offset)
{
    const GLuint buffer = boundBuffer(GL_ARRAY_BUFFER);
    const Attribute wanted{buffer, components, type, stride, offset};
    // The pointer can be recorded only if both the vertex array and the source buffer are known;
    // otherwise the call is sent and the record left as it was.
    Attribute* held = location < GLuint(kVertexAttributes) && s_record.vertexArray != kUnknown && buffer != kUnknown
                          ? &s_record.attributes[location]
                          : nullptr;
    auto glHasIt = [&] {
        GLint id = 0, size = 0, kind = 0, step = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &id);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &kind);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &step);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        CHECK_GL_ERROR();
        return GLuint(id) == buffer && size == components && GLenum(kind) == type && step == stride &&
               reinterpret_cast<uintptr_t>(pointer) == offset;
    };
    if (!needed(CALL_BUFFER, held && *held == wanted, glHasIt, "vertex attribute pointer"))
        return;
    // Not normalised: integer components reach the shader by value, a byte of 255 as 255.0 and not
    // as 1.0.
    glVertexAttribPointer(location, components, type, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    CHECK_GL_ERROR();
    if (held)
        *held = wanted;
}

void GLBindings::enableVertexAttribArray(GLuint location, bool on)
{
    Known* held = location < GLuint(kVertexAttributes) && s_record.vertexArray != kUnknown
                      ? &s_record.enabled[location]
                      : nullptr;
    const Known wanted = on ? Known::On : Known::Off;
    auto glHasIt = [&] {
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        CHECK_GL_ERROR();
        return (enabled != 0) == on;
    };
    if (!needed(CALL_BUFFER, held && *held == wanted, glHasIt, "vertex attribute array"))
        return;
    if (on)
        glEnableVertexAttribArray(location);
    else
        glDisableVertexAttribArray(location);
    CHECK_GL_ERROR();
    if (held)
        *held = wanted;
}

// Counts unknown arrays as enabled, so a caller that switches off what it does not need misses
// none that may be on. With attribute 0 on, 1 off, 2 unknown and the rest off, the mask is 101 in
// binary, 5.
uint32_t GLBindings::enabledVertexAttribArrays()
{
    uint32_t mask = 0;
    for (int i = 0; i < kVertexAttributes; ++i)
        if (s_record.enabled[i] != Known::Off)
            mask |= 1u << i;
    return mask;
}

// Answers from the record without asking GL. Zero means known to be unbound, while kUnknown means
// the record cannot say.
GLuint GLBindings::boundTexture(int32_t unit, GLenum target)
{
    const int slot = textureSlot(target);
    if (slot < 0 || unit < 0 || unit >= kTextureUnits)
        return kUnknown;
    return s_record.textures[unit][slot];
}

GLuint GLBindings::boundBuffer(GLenum target)
{
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        // Passes false so that merely looking adds no entry for the vertex array.
        const GLuint* bound = elementArraySlot(false);
        return bound ? *bound : kUnknown;
    }
    const int slot = bufferSlot(target);
    return slot >= 0 ? s_record.buffers[slot] : kUnknown;
}

GLuint GLBindings::boundVertexArray()
{
    return s_record.vertexArray;
}

// Can return kUnknown, which is no framebuffer name: a caller that saves and restores the binding
// has to handle it, as Framebuffer::create does by falling back to 0.
GLuint GLBindings::boundDrawFramebuffer()
{
    return s_record.drawFramebuffer;
}

// Textures must be deleted through here. Otherwise the old name would stay in the record, and a
// new texture given the same name would be taken for bound and never reach its unit.
void GLBindings::deleteTexture(GLuint texture)
{
    glDeleteTextures(1, &texture);
    CHECK_GL_ERROR();
    // GL unbinds a deleted texture from every unit of the context, and recycles its name.
    for (auto& unit : s_record.textures)
        for (GLuint& bound : unit)
            if (bound == texture)
                bound = 0;
}

void GLBindings::deleteBuffer(GLuint buffer)
{
    glDeleteBuffers(1, &buffer);
    CHECK_GL_ERROR();
    for (GLuint& bound : s_record.buffers)
        if (bound == buffer)
            bound = 0;
    for (Range& range : s_record.uniformRanges)
        if (range.buffer == buffer)
            range = Range{0, 0, 0};
    // The bound vertex array lets go of it; others may keep the orphan under a name GL will
    // hand out again, so their record is dropped.
    for (auto& [array, bound] : s_record.elementArrays)
        if (bound == buffer)
            bound = array == s_record.vertexArray ? 0 : kUnknown;
    // Reset to unknown, so the next pointer call for the attribute is sent even if a new buffer
    // gets the same name and layout.
    for (int i = 0; i < kVertexAttributes; ++i)
        if (s_record.attributes[i].buffer == buffer)
            s_record.attributes[i] = Attribute{};
}

void GLBindings::deleteVertexArray(GLuint array)
{
    glDeleteVertexArrays(1, &array);
    CHECK_GL_ERROR();
    // Dropped so that a later array with the recycled name does not inherit this one's element
    // binding.
    std::erase_if(s_record.elementArrays, [array](const auto& entry) { return entry.first == array; });
    // Deleting the bound array makes GL fall back to array 0, whose attributes the record does not
    // know.
    if (s_record.vertexArray == array) {
        s_record.vertexArray = 0;
        s_record.forgetAttributes();
    }
}

void GLBindings::deleteFramebuffer(GLuint framebuffer)
{
    glDeleteFramebuffers(1, &framebuffer);
    CHECK_GL_ERROR();
    // GL goes back to the window's framebuffer, 0, when the bound one is deleted.
    if (s_record.drawFramebuffer == framebuffer)
        s_record.drawFramebuffer = 0;
}
