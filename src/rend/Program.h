#pragma once

#include "core/Object.h"
#include "rend/ProgramRecords.h"
#include "core/RefPtr.h"
#include "rend/Shader.h"
#include "rend/StandardMatrix.h"

#include <GL/glew.h>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A linked GLSL program and its reflected interface: samplers with their texture
// units, plain uniforms, vertex attributes, uniform blocks (bound at binding point =
// block index) and the mask of standard matrices it declares.
class Program : public Object
{
public:
    enum FeedbackMode
    {
        FEEDBACK_INTERLEAVED = 0,
        FEEDBACK_SEPARATE = 1
    };

    Program() = default;
    ~Program() override;

    void setVertexShader(const RefPtr<Shader>& shader) { m_vertexShader = shader; }
    void setFragmentShader(const RefPtr<Shader>& shader) { m_fragmentShader = shader; }
    void setGeometryShader(const RefPtr<Shader>& shader) { m_geometryShader = shader; }
    const RefPtr<Shader>& getVertexShader() const { return m_vertexShader; }
    const RefPtr<Shader>& getFragmentShader() const { return m_fragmentShader; }
    const RefPtr<Shader>& getGeometryShader() const { return m_geometryShader; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // Compiles missing stages, links, reflects and validates. Compiled once: a second
    // call stops the program. Leaves no program bound.
    [[nodiscard]] bool compile(int varyingCount = 0, const char* const* varyings = nullptr,
                               int bufferMode = FEEDBACK_INTERLEAVED);
    // Builds a compiled program again from new stages (a null stage is left out), in place:
    // whoever holds it keeps drawing with it. Its name and feedback varyings stay, samplers
    // and uniform blocks keep the texture units and binding points they had by name (so
    // sampler sets and block bindings made for it stay right), and plain uniforms both
    // versions declare keep their values. When a stage does not compile or the program
    // does not link, the running program is left untouched and `message` holds the
    // compiler's or linker's report. Call it while the device holds no program.
    [[nodiscard]] bool relink(const RefPtr<Shader>& vertex, const RefPtr<Shader>& fragment,
                              const RefPtr<Shader>& geometry, std::string& message);
    void transformFeedbackVaryings(int count, const char* const* varyings, int bufferMode);
    void populateMaps();
    void destroy();

    // True while this program is the one GL draws with. Only the device binds programs,
    // so this is also what the device believes is current.
    bool isBound() const { return m_ID != 0 && m_ID == s_bound; }
    // A new context starts with no program; the device calls this when it is created.
    static void forgetBound() { s_bound = 0; }

    GLuint getID() const { return m_ID; }
    // Bit i set: the program declares standard matrix i (see StandardMatrix.h).
    uint32_t getMatrixMask() const { return m_matrixMask; }
    bool usesMatrix(int id) const { return (m_matrixMask >> id) & 1u; }

    bool haveUniform(std::string_view name) const { return m_uniforms.contains(name); }
    bool haveSampler(std::string_view name) const { return m_samplers.contains(name); }
    bool haveUniformBlock(std::string_view name) const { return m_uniformBlocks.contains(name); }
    bool haveAttribute(int semantic) const;
    // The record of a name the program has; asking for one it lacks stops the program.
    const UniformRecord& getUniform(std::string_view name) const;
    const SamplerRecord& getSampler(std::string_view name) const;
    const UniformBlockRecord& getUniformBlock(std::string_view name) const;
    const AttributeRecord& getAttribute(int semantic) const;

    const SamplerTable& getSamplers() const { return m_samplers; }
    const UniformTable& getUniforms() const { return m_uniforms; }
    const AttributeTable& getAttributes() const { return m_attributes; }
    const UniformBlockTable& getUniformBlocks() const { return m_uniformBlocks; }

    // Act on the bound program: bind it through the device first; a setter on a program
    // that is not bound stops the program (its value would land in another program).
    // Names the program lacks, and members of uniform blocks (written through the
    // block's buffer), are skipped silently.
    void setUniform1f(std::string_view name, float x) const;
    void setUniform2f(std::string_view name, float x, float y) const;
    void setUniform3f(std::string_view name, float x, float y, float z) const;
    void setUniform4f(std::string_view name, float x, float y, float z, float w) const;
    void setUniform2fv(std::string_view name, const float* values) const;
    void setUniform4fv(std::string_view name, const float* values) const;
    // Row-major input: uploaded with the transpose flag set.
    void setUniformMatrix3fv(std::string_view name, const float* values) const;
    void setUniformMatrix4fv(std::string_view name, const float* values) const;
    // Standard matrix `id` (row-major; 16 floats, 9 from SM_FIRST_MAT3 on) by its reflected
    // location, sent only when the program does not hold that value yet. True when it was sent.
    bool setStandardMatrix(int id, const float* values);

private:
    // Binding belongs to the device, which keeps its record of the current program true.
    friend class Device;
    void bind() const;
    void unbind() const;
    static inline GLuint s_bound = 0;

    // The location of a settable plain uniform, or -1.
    GLint settableLocation(std::string_view name) const;
    // Compile, link, reflect, validate; `previous` is the version being replaced, whose
    // units and binding points are kept.
    [[nodiscard]] bool build(const Program* previous, std::string& message);
    [[nodiscard]] bool attachStage(const RefPtr<Shader>& shader, std::string& message);
    void populateMaps(const Program* previous);
    void reflectUniforms(std::vector<GLchar>& nameBuffer, const Program* previous);
    void reflectAttributes(std::vector<GLchar>& nameBuffer);
    void reflectUniformBlocks(std::vector<GLchar>& nameBuffer, const Program* previous);
    void buildMatrixMask();
    // Needs this program bound.
    void copyUniformValues(const Program& from);
    void swapWith(Program& other);

    RefPtr<Shader> m_vertexShader;
    RefPtr<Shader> m_fragmentShader;
    RefPtr<Shader> m_geometryShader;
    SamplerTable m_samplers;
    UniformTable m_uniforms;
    AttributeTable m_attributes;
    UniformBlockTable m_uniformBlocks;
    std::string m_name;
    std::vector<std::string> m_varyings;
    int m_feedbackMode = FEEDBACK_INTERLEAVED;
    GLuint m_ID = 0;
    uint32_t m_matrixMask = 0;
    // Locations of the standard matrices and the values last sent to them (bit i of
    // m_matrixSent: m_matrixValues[i] is what GL holds). Setting any matrix by name forgets them.
    std::array<GLint, SM_MAX_MATRICES> m_matrixLocations{};
    std::array<std::array<float, 16>, SM_MAX_MATRICES> m_matrixValues{};
    mutable uint32_t m_matrixSent = 0;
};
