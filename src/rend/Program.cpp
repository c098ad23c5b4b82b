/*
 * Builds GL programs and reflects their inputs into tables, so callers can set them by name.
 * compile() and relink() both go through build(), which attaches the stages, links, fills the
 * tables and then validates; relink() runs it on a second Program and swaps the result in only on
 * success. The static s_bound mirrors the name bind() last gave GL, and methods that bind a
 * program for their own work put that one back. Setters need the program bound and use the
 * locations found at link time, without asking GL again.
 */
#include "rend/Program.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLCheck.h"
#include "rend/StandardMatrix.h"
#include "formats/VertexSemantic.h"

#include <algorithm>
#include <vector>

namespace {

// Splits a GLSL type into its scalar type and the number of scalars: GL_FLOAT_MAT3 is nine
// GL_FLOATs.
struct TypeShape
{
    GLenum type;
    GLenum baseType;
    GLint components;
};

constexpr TypeShape kTypeShapes[] = {
    {GL_FLOAT, GL_FLOAT, 1},
    {GL_FLOAT_VEC2, GL_FLOAT, 2},
    {GL_FLOAT_VEC3, GL_FLOAT, 3},
    {GL_FLOAT_VEC4, GL_FLOAT, 4},
    {GL_FLOAT_MAT2, GL_FLOAT, 4},
    {GL_FLOAT_MAT3, GL_FLOAT, 9},
    {GL_FLOAT_MAT4, GL_FLOAT, 16},
    {GL_INT, GL_INT, 1},
    {GL_INT_VEC2, GL_INT, 2},
    {GL_INT_VEC3, GL_INT, 3},
    {GL_INT_VEC4, GL_INT, 4},
    {GL_BOOL, GL_BOOL, 1},
    {GL_BOOL_VEC2, GL_BOOL, 2},
    {GL_BOOL_VEC3, GL_BOOL, 3},
    {GL_BOOL_VEC4, GL_BOOL, 4},
};

// Types outside the table keep their own value as base type and leave the count alone.
void mapType(GLenum type, GLenum& baseType, GLint& components)
{
    for (const TypeShape& shape : kTypeShapes) {
        if (shape.type == type) {
            baseType = shape.baseType;
            components = shape.components;
            return;
        }
    }
    baseType = type;
}

// The sampler enums come in two numeric runs. The second run also holds the unsigned
// vector types, which are plain uniforms, not samplers.
bool isSamplerType(GLenum type)
{
    if (type >= GL_SAMPLER_1D && type <= GL_SAMPLER_2D_RECT_SHADOW)
        return true;
    // This test has to precede the last one: the unsigned vectors lie inside the second sampler
    // run and would otherwise be given texture units.
    if (type >= GL_UNSIGNED_INT_VEC2 && type <= GL_UNSIGNED_INT_VEC4)
        return false;
    return type >= GL_SAMPLER_BUFFER && type <= GL_UNSIGNED_INT_SAMPLER_BUFFER;
}

// A numeric range rather than a list: it covers GL_FLOAT, the float, int and bool vectors, GL_BOOL
// and the square float matrices. GL_INT and GL_UNSIGNED_INT have values just below GL_FLOAT, so
// scalar integers get no record.
bool isRecordedUniformType(GLenum type)
{
    return type >= GL_FLOAT && type <= GL_FLOAT_MAT4;
}

// Indexed by Program::FeedbackMode, so the order must match that enum.
constexpr GLenum kFeedbackModes[] = {GL_INTERLEAVED_ATTRIBS, GL_SEPARATE_ATTRIBS};

// How many active resources of one kind the program has; grows the name buffer to fit
// the longest of their names.
GLuint activeCount(GLuint program, GLenum countQuery, GLenum maxLengthQuery, std::vector<GLchar>& nameBuffer)
{
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(program, countQuery, &count);
    CHECK_GL_ERROR();
    glGetProgramiv(program, maxLengthQuery, &maxLength);
    CHECK_GL_ERROR();
    // The buffer only grows, so the reflection steps can share one. GL's maximum includes the
    // terminating null, and is 0 when nothing is active.
    if (maxLength > static_cast<GLint>(nameBuffer.size()))
        nameBuffer.resize(maxLength);
    return static_cast<GLuint>(count);
}

// The texture unit or binding point `name` had in the version being replaced, or else the
// lowest one that neither version uses. On a first link that is the next in order.
template <class Table, class SlotOf>
GLint keptOrFreeSlot(const std::string& name, const Table& current, const Table* previous, SlotOf slotOf)
{
    if (previous) {
        auto kept = previous->find(name);
        if (kept != previous->end())
            return slotOf(kept->second);
    }
    auto taken = [&](const Table& table, GLint slot) {
        for (const auto& [other, record] : table)
            if (slotOf(record) == slot)
                return true;
        return false;
    };
    GLint slot = 0;
    // Slots of the previous version count as taken even if their name is not in the current table
    // yet, because that name may still come up later and claim its old slot. Example: before, a
    // had 0 and b had 1; the new version lists c, then b. c skips 0 and 1 and gets 2, and b keeps
    // 1.
    while (taken(current, slot) || (previous && taken(*previous, slot)))
        ++slot;
    return slot;
}

} // namespace

Program::~Program()
{
    if (m_ID != 0) {
        // A deleted name can come back for the next program: never leave it marked bound.
        if (m_ID == s_bound) {
            glUseProgram(0);
            CHECK_GL_ERROR();
            s_bound = 0;
        }
        glDeleteProgram(m_ID);
        CHECK_GL_ERROR();
    }
}

bool Program::compile(int varyingCount, const char* const* varyings, int bufferMode)
{
    ASSERT(0 == m_ID, "compile() a program once; relink() replaces its stages");
    ASSERT(bufferMode >= FEEDBACK_INTERLEAVED && bufferMode <= FEEDBACK_SEPARATE, "pass FEEDBACK_INTERLEAVED or FEEDBACK_SEPARATE");
    m_varyings.clear();
    // The names are copied, so the caller's array may go away; relink() needs them again later.
    if (varyingCount > 0 && varyings)
        m_varyings.assign(varyings, varyings + varyingCount);
    m_feedbackMode = bufferMode;
    std::string message;
    return build(nullptr, message);
}

bool Program::relink(const RefPtr<Shader>& vertex, const RefPtr<Shader>& fragment, const RefPtr<Shader>& geometry,
                     std::string& message)
{
    ASSERT(0 != m_ID, "compile() the program before relink()");
    // A separate object takes all the risk: if build() fails, `next` is dropped with its half-made
    // GL program and this one has not been touched.
    RefPtr<Program> next = new Program();
    next->m_name = m_name;
    next->m_varyings = m_varyings;
    next->m_feedbackMode = m_feedbackMode;
    next->m_vertexShader = vertex;
    next->m_fragmentShader = fragment;
    next->m_geometryShader = geometry;
    if (!next->build(this, message))
        return false;
    // This must come before the swap, while this object still owns the old GL program the values
    // are read from.
    next->copyUniformValues(*this);
    // The new version takes this object's place; the old GL program goes with `next`.
    swapWith(*next);
    return true;
}

// Exchanges everything that depends on the linked GL program. The name and feedback settings stay
// out, since relink() has already copied them to the other side.
void Program::swapWith(Program& other)
{
    std::swap(m_vertexShader, other.m_vertexShader);
    std::swap(m_fragmentShader, other.m_fragmentShader);
    std::swap(m_geometryShader, other.m_geometryShader);
    std::swap(m_samplers, other.m_samplers);
    std::swap(m_uniforms, other.m_uniforms);
    std::swap(m_attributes, other.m_attributes);
    std::swap(m_uniformBlocks, other.m_uniformBlocks);
    std::swap(m_ID, other.m_ID);
    std::swap(m_matrixMask, other.m_matrixMask);
    std::swap(m_matrixLocations, other.m_matrixLocations);
    // The cached matrix values are not swapped, so they no longer describe what either GL program
    // holds. Clearing the bits makes the next setStandardMatrix() send.
    m_matrixSent = 0;
    other.m_matrixSent = 0;
}

bool Program::build(const Program* previous, std::string& message)
{
    if (!m_vertexShader) {
        message = m_name + " has no vertex shader";
        Log::instance().writeLine(FormatErrorLocation(__LINE__, __FILE__, "Program::compile") + " : " + message);
        return false;
    }
    m_ID = glCreateProgram();
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no program name: compile() needs a current GL context");

    // A stage that fails to compile leaves the program created but unlinked; the
    // destructor deletes it.
    for (const RefPtr<Shader>* stage : {&m_vertexShader, &m_fragmentShader, &m_geometryShader})
        if (*stage && !attachStage(*stage, message))
            return false;

    // GL applies feedback varyings at link time, so they have to be set before glLinkProgram().
    // The pointers refer to the strings in m_varyings, which must stay unchanged until the call
    // returns.
    if (!m_varyings.empty()) {
        std::vector<const char*> names;
        for (const std::string& name : m_varyings)
            names.push_back(name.c_str());
        transformFeedbackVaryings(static_cast<int>(names.size()), names.data(), m_feedbackMode);
    }

    glLinkProgram(m_ID);
    CHECK_GL_ERROR();
    GLint status = GL_FALSE;
    glGetProgramiv(m_ID, GL_LINK_STATUS, &status);
    CHECK_GL_ERROR();
    if (status != GL_TRUE) {
        message = CheckObjectError(m_ID, __LINE__, m_name.c_str());
        if (message.empty())
            message = m_name + " does not link";
        // Brings m_ID back to 0 and empties the tables, so the object is again in the state
        // compile() expects.
        destroy();
        return false;
    }

    // Runs before validation on purpose. After a link every sampler points at unit 0, and GL fails
    // validation when samplers of different types share a unit; reflection gives them separate
    // units first.
    populateMaps(previous);

    glValidateProgram(m_ID);
    CHECK_GL_ERROR();
    glGetProgramiv(m_ID, GL_VALIDATE_STATUS, &status);
    CHECK_GL_ERROR();
    // The message is assigned on success too, so the return value, not an empty message, tells
    // whether the build worked.
    message = CheckObjectError(m_ID, __LINE__, m_name.c_str());
    if (status != GL_TRUE) {
        if (message.empty())
            message = m_name + " does not validate";
        destroy();
        return false;
    }
    return true;
}

bool Program::attachStage(const RefPtr<Shader>& shader, std::string& message)
{
    // A shader that already has an ID is attached without compiling it again, so one shader can
    // serve several programs.
    if (shader->getID() == 0 && !shader->compile()) {
        message = shader->getName() + ": " + shader->getInfoLog();
        return false;
    }
    glAttachShader(m_ID, shader->getID());
    CHECK_GL_ERROR();
    return true;
}

void Program::transformFeedbackVaryings(int count, const char* const* varyings, int bufferMode)
{
    ASSERT(0 != m_ID, "the program must exist before its feedback varyings are set");
    ASSERT(bufferMode >= FEEDBACK_INTERLEAVED && bufferMode <= FEEDBACK_SEPARATE, "pass FEEDBACK_INTERLEAVED or FEEDBACK_SEPARATE");
    // Takes effect at the next link only; an already linked program keeps its old varyings.
    glTransformFeedbackVaryings(m_ID, count, varyings, kFeedbackModes[bufferMode]);
    CHECK_GL_ERROR();
}

void Program::populateMaps()
{
    populateMaps(nullptr);
}

// Fills the tables from the linked program. With a `previous` version, samplers and blocks take
// over its slots by name; with null they are numbered from 0.
void Program::populateMaps(const Program* previous)
{
    ASSERT(0 != m_ID, "the program must be linked before it is reflected");
    GLboolean isProgram = glIsProgram(m_ID);
    CHECK_GL_ERROR();
    if (!isProgram)
        return;
    // Reflection needs the program bound; whatever the device had bound is restored after.
    glUseProgram(m_ID);
    CHECK_GL_ERROR();

    std::vector<GLchar> nameBuffer;
    reflectUniforms(nameBuffer, previous);
    reflectAttributes(nameBuffer);
    reflectUniformBlocks(nameBuffer, previous);

    // Goes back to the recorded program, or to none when s_bound is 0. Since s_bound itself was
    // not changed, the device's view stays right throughout.
    glUseProgram(s_bound);
    CHECK_GL_ERROR();
    // Comes last because it looks the matrices up in m_uniforms and relies on the block indices
    // recorded there.
    buildMatrixMask();
}

void Program::reflectUniforms(std::vector<GLchar>& nameBuffer, const Program* previous)
{
    const GLuint count = activeCount(m_ID, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, nameBuffer);
    for (GLuint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_ID, i, static_cast<GLsizei>(nameBuffer.size()), &length, &size, &type, nameBuffer.data());
        CHECK_GL_ERROR();
        std::string name(nameBuffer.data(), length);

        if (isSamplerType(type)) {
            GLint location = glGetUniformLocation(m_ID, name.c_str());
            CHECK_GL_ERROR();
            // Units follow GL's enumeration order and are fixed here, once per link.
            const GLint unit = keptOrFreeSlot(name, m_samplers, previous ? &previous->m_samplers : nullptr,
                                              [](const SamplerRecord& r) { return r.unit; });
            // glUniform1i() writes to the current program, which is why populateMaps() binds this
            // one before reflecting.
            glUniform1i(location, unit);
            CHECK_GL_ERROR();
            // Samplers go into their own table only. haveUniform() is false for them and the
            // setUniform calls skip them, so the unit chosen here is not overwritten by name.
            m_samplers.try_emplace(name, SamplerRecord{unit, type});
        } else if (isRecordedUniformType(type)) {
            UniformRecord record;
            record.type = type;
            record.location = glGetUniformLocation(m_ID, name.c_str());
            CHECK_GL_ERROR();
            mapType(type, record.baseType, record.components);
            GLint blockIndex = -1;
            GLint offset = -1;
            glGetActiveUniformsiv(m_ID, 1, &i, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            CHECK_GL_ERROR();
            glGetActiveUniformsiv(m_ID, 1, &i, GL_UNIFORM_OFFSET, &offset);
            CHECK_GL_ERROR();
            if (blockIndex > -1 && offset > -1) {
                // For a block member, location holds the byte offset within the block, not a GL
                // location. A blockIndex other than -1 is what tells the two apart, so check it
                // before using location.
                record.location = offset;
                record.blockIndex = blockIndex;
            }
            m_uniforms.try_emplace(name, record);
        }
    }
}

void Program::reflectAttributes(std::vector<GLchar>& nameBuffer)
{
    const GLuint count = activeCount(m_ID, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, nameBuffer);
    for (GLuint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(m_ID, i, static_cast<GLsizei>(nameBuffer.size()), &length, &size, &type, nameBuffer.data());
        CHECK_GL_ERROR();
        std::string name(nameBuffer.data(), length);
        AttributeRecord record;
        mapType(type, record.baseType, record.components);
        record.location = glGetAttribLocation(m_ID, name.c_str());
        CHECK_GL_ERROR();
        // Keyed by the name in the shader; haveAttribute() and getAttribute() turn a semantic into
        // that name to find it.
        m_attributes.try_emplace(name, record);
    }
}

void Program::reflectUniformBlocks(std::vector<GLchar>& nameBuffer, const Program* previous)
{
    const GLuint count = activeCount(m_ID, GL_ACTIVE_UNIFORM_BLOCKS, GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH, nameBuffer);
    // Maps GL's block index to the binding point chosen below. The two can differ after a relink,
    // and uniform records hold GL's index until the loop at the end translates it.
    std::vector<GLint> bindingOfIndex(count, -1);
    for (GLuint i = 0; i < count; ++i) {
        GLsizei length = 0;
        glGetActiveUniformBlockName(m_ID, i, static_cast<GLsizei>(nameBuffer.size()), &length, nameBuffer.data());
        CHECK_GL_ERROR();
        std::string name(nameBuffer.data(), length);
        GLint dataSize = 0;
        glGetActiveUniformBlockiv(m_ID, i, GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
        CHECK_GL_ERROR();
        GLuint index = glGetUniformBlockIndex(m_ID, name.c_str());
        CHECK_GL_ERROR();
        // Binding point = block index on the first link, so a buffer is bound by the index
        // the program reports; a relink keeps the points the blocks had.
        const GLint binding = keptOrFreeSlot(name, m_uniformBlocks, previous ? &previous->m_uniformBlocks : nullptr,
                                             [](const UniformBlockRecord& r) { return r.index; });
        // Example for a relink: the old version had blocks A at 0 and B at 1, the new one has only
        // B, with GL index 0. B keeps binding 1, bindingOfIndex[0] becomes 1, and B's members
        // change from blockIndex 0 to 1.
        glUniformBlockBinding(m_ID, index, static_cast<GLuint>(binding));
        CHECK_GL_ERROR();
        // GL_INVALID_INDEX, the answer for an unknown name, is far above count and must not index
        // the vector.
        if (index < count)
            bindingOfIndex[index] = binding;
        // The record's index field stores the binding point, which is what keptOrFreeSlot() reads
        // back on the next relink.
        m_uniformBlocks.try_emplace(name, UniformBlockRecord{binding, dataSize});
    }
    // Members name their block by its record, as the buffers are bound.
    for (auto& [name, record] : m_uniforms)
        if (record.blockIndex >= 0 && static_cast<GLuint>(record.blockIndex) < count)
            record.blockIndex = bindingOfIndex[static_cast<size_t>(record.blockIndex)];
}

void Program::copyUniformValues(const Program& from)
{
    ASSERT(0 != m_ID && 0 != from.m_ID, "both programs must be compiled to copy uniform values");
    glUseProgram(m_ID);
    CHECK_GL_ERROR();
    // Sixteen floats hold the largest recorded type, a 4x4 matrix.
    GLfloat values[16];
    for (const auto& [name, record] : m_uniforms) {
        // A value carries over only if both versions have the name as a plain uniform with a real
        // location and the same type. Block members are left out because their values live in
        // buffers, and a changed type would not fit the matching glUniform call.
        auto old = from.m_uniforms.find(name);
        if (record.blockIndex != -1 || record.location < 0 || old == from.m_uniforms.end() ||
            old->second.blockIndex != -1 || old->second.location < 0 || old->second.type != record.type)
            continue;
        // Reading names the old program explicitly, while the glUniform calls write to the current
        // one; that is why only the new program is bound.
        glGetUniformfv(from.m_ID, old->second.location, values);
        CHECK_GL_ERROR();
        switch (record.type) {
        case GL_FLOAT: glUniform1fv(record.location, 1, values); break;
        case GL_FLOAT_VEC2: glUniform2fv(record.location, 1, values); break;
        case GL_FLOAT_VEC3: glUniform3fv(record.location, 1, values); break;
        case GL_FLOAT_VEC4: glUniform4fv(record.location, 1, values); break;
        // Read back column by column, as GL stores them: no transpose.
        case GL_FLOAT_MAT2: glUniformMatrix2fv(record.location, 1, GL_FALSE, values); break;
        case GL_FLOAT_MAT3: glUniformMatrix3fv(record.location, 1, GL_FALSE, values); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(record.location, 1, GL_FALSE, values); break;
        default: break;
        }
        CHECK_GL_ERROR();
    }
    glUseProgram(s_bound);
    CHECK_GL_ERROR();
}

// Records which standard matrices the program declares and where to write them. One bit per id in
// a 32-bit mask means SM_MAX_MATRICES may not exceed 32; id 3, for example, sets bit value 8.
void Program::buildMatrixMask()
{
    m_matrixMask = 0;
    m_matrixSent = 0;
    for (int id = 0; id < SM_MAX_MATRICES; ++id) {
        const char* name = getStandardMatrixName(id);
        GLint location = glGetUniformLocation(m_ID, name);
        CHECK_GL_ERROR();
        auto found = m_uniforms.find(std::string_view(name));
        // A matrix inside a uniform block still gets its mask bit, but its location becomes -1, so
        // setStandardMatrix() leaves it alone.
        m_matrixLocations[static_cast<size_t>(id)] =
            found != m_uniforms.end() && found->second.blockIndex == -1 ? found->second.location : -1;
        if (found != m_uniforms.end())
            m_matrixMask |= 1u << id;
        else if (location >= 0)
            Log::instance().writeFormatted("found missing uniform %s at location %d", name, location);
    }
}

void Program::bind() const
{
    ASSERT(0 != m_ID, "compile() the program before binding it");
    glUseProgram(m_ID);
    CHECK_GL_ERROR();
    // isBound() and the code that restores the binding trust this value, so each lasting
    // glUseProgram() must be paired with an update of it.
    s_bound = m_ID;
}

void Program::unbind() const
{
    ASSERT(0 != m_ID, "compile() the program before unbinding it");
    glUseProgram(0);
    CHECK_GL_ERROR();
    s_bound = 0;
}

// Releases the GL program and all that was reflected from it, but keeps the shaders, name and
// varyings. With m_ID at 0 a second call does nothing in GL, and compile() is allowed again.
void Program::destroy()
{
    if (m_ID != 0) {
        // A deleted name can come back for the next program: never leave it marked bound.
        if (m_ID == s_bound) {
            glUseProgram(0);
            CHECK_GL_ERROR();
            s_bound = 0;
        }
        glDeleteProgram(m_ID);
        CHECK_GL_ERROR();
    }
    m_ID = 0;
    m_samplers.clear();
    m_uniforms.clear();
    m_attributes.clear();
    m_uniformBlocks.clear();
    // The matrix locations and sent bits can stay: setStandardMatrix() refuses an unbound program,
    // and buildMatrixMask() resets both on the next build.
    m_matrixMask = 0;
}

bool Program::haveAttribute(int semantic) const
{
    return m_attributes.contains(std::string_view(getAttributeName(semantic)));
}

// The reference points into the table, so do not keep it across relink() or destroy(). The same
// holds for the other record getters.
const UniformRecord& Program::getUniform(std::string_view name) const
{
    auto found = m_uniforms.find(name);
    ASSERT(found != m_uniforms.end(), "the program declares no such uniform: check haveUniform() or the shader's spelling");
    return found->second;
}

const SamplerRecord& Program::getSampler(std::string_view name) const
{
    auto found = m_samplers.find(name);
    ASSERT(found != m_samplers.end(), "the program declares no such sampler: check haveSampler() or the shader's spelling");
    return found->second;
}

const UniformBlockRecord& Program::getUniformBlock(std::string_view name) const
{
    auto found = m_uniformBlocks.find(name);
    ASSERT(found != m_uniformBlocks.end(), "the program declares no such uniform block: check haveUniformBlock() or the shader's spelling");
    return found->second;
}

const AttributeRecord& Program::getAttribute(int semantic) const
{
    auto found = m_attributes.find(std::string_view(getAttributeName(semantic)));
    ASSERT(found != m_attributes.end(), "the program reads no such attribute: check haveAttribute() first");
    return found->second;
}

// Shared gate of the by-name setters: it stops on a program that is not bound and turns unknown
// names and block members into -1, which the setters take as nothing to do.
GLint Program::settableLocation(std::string_view name) const
{
    ASSERT(isBound(), "make the program current (Device::setProgram) before setting its uniforms");
    auto found = m_uniforms.find(name);
    // A block member's "location" is its byte offset: writing there would hit some other uniform.
    if (found == m_uniforms.end() || found->second.blockIndex != -1)
        return -1;
    return found->second.location;
}

void Program::setUniform1f(std::string_view name, float x) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform1f(location, x);
    CHECK_GL_ERROR();
}

void Program::setUniform2f(std::string_view name, float x, float y) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform2f(location, x, y);
    CHECK_GL_ERROR();
}

void Program::setUniform3f(std::string_view name, float x, float y, float z) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform3f(location, x, y, z);
    CHECK_GL_ERROR();
}

void Program::setUniform4f(std::string_view name, float x, float y, float z, float w) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform4f(location, x, y, z, w);
    CHECK_GL_ERROR();
}

// Reads two floats and writes one vector; the count of 1 is in elements, not floats.
void Program::setUniform2fv(std::string_view name, const float* values) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform2fv(location, 1, values);
    CHECK_GL_ERROR();
}

void Program::setUniform4fv(std::string_view name, const float* values) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniform4fv(location, 1, values);
    CHECK_GL_ERROR();
}

void Program::setUniformMatrix3fv(std::string_view name, const float* values) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    // GL_TRUE makes GL transpose while uploading: values[1] is row 0, column 1.
    glUniformMatrix3fv(location, 1, GL_TRUE, values);
    CHECK_GL_ERROR();
    // The name may belong to a standard matrix, whose cached value would then be stale. All bits
    // are dropped rather than finding out which; the cost is one extra upload per matrix. The
    // field is mutable so this const setter can clear it.
    m_matrixSent = 0;
}

// Uploads a matrix unless GL already has it. False covers two cases, a matrix with no plain
// uniform in this program and an unchanged value, so it does not signal an error.
bool Program::setStandardMatrix(int id, const float* values)
{
    ASSERT(id >= 0 && id < SM_MAX_MATRICES, "pass one of the SM_ standard matrices");
    ASSERT(isBound(), "make the program current (Device::setProgram) before setting its matrices");
    const GLint location = m_matrixLocations[static_cast<size_t>(id)];
    if (location < 0)
        return false;
    // Ids from SM_FIRST_MAT3 on use only the first nine floats of their cache slot.
    const size_t count = id < SM_FIRST_MAT3 ? 16 : 9;
    std::array<float, 16>& held = m_matrixValues[static_cast<size_t>(id)];
    const uint32_t bit = 1u << id;
    // The bit is tested first because the slot may hold leftovers from before a relink or a
    // by-name write; equal floats alone do not prove GL has them. Sending the same matrix twice
    // uploads once: the second call finds the bit set and the values equal.
    if ((m_matrixSent & bit) && std::equal(values, values + count, held.begin()))
        return false;
    if (id < SM_FIRST_MAT3)
        glUniformMatrix4fv(location, 1, GL_TRUE, values);
    else
        glUniformMatrix3fv(location, 1, GL_TRUE, values);
    CHECK_GL_ERROR();
    // Cache and bit are updated together after the upload, so a set bit means the slot matches GL.
    std::copy(values, values + count, held.begin());
    m_matrixSent |= bit;
    return true;
}

void Program::setUniformMatrix4fv(std::string_view name, const float* values) const
{
    GLint location = settableLocation(name);
    if (location < 0)
        return;
    glUniformMatrix4fv(location, 1, GL_TRUE, values);
    CHECK_GL_ERROR();
    // As in setUniformMatrix3fv(), a write by name may have changed a standard matrix behind the
    // cache.
    m_matrixSent = 0;
}
