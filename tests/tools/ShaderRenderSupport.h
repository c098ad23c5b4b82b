#pragma once

#include "ShaderSetSupport.h"

#include <GL/glew.h>

#include <array>
#include <string>
#include <vector>

// Small stand-ins for what the engine hands the show's shaders, so that tests can draw with
// them: matrices, the sky and sea blocks computed on the processor, textures, meshes, targets.
namespace shaderset {

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// Column-major 4 x 4 matrix, uploaded without transposition (the engine's row-major upload with
// transposition gives GLSL the same matrix).
struct Mat4
{
    std::array<float, 16> m{};
    static Mat4 identity();
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    static Mat4 translation(Vec3 t);
    static Mat4 scale(float s);
    Mat4 operator*(const Mat4& o) const;
    Mat4 inverse() const;
    std::array<float, 4> apply(float x, float y, float z, float w) const;
};

// The sky model's inputs and the 32 floats of its block, computed with the model's formulas.
struct AtmosphereParams
{
    float timeOfDay = 16.0f;
    float julianDay = 150.0f;
    float longitude = 0.0f;
    float latitude = 0.0f;
    float standardMeridian = 0.0f;
    float turbidity = 2.0f;
    float rayleighFactor = 1000.0f;
    float mieFactor = 0.7f;
    float sunIntensity = 1.0f;
    float directionality = 0.6f;
    Vec3 eye;
};
std::array<float, 32> atmosphereBlock(const AtmosphereParams& p);

// The three waves with their derived values, laid out with the std140 offsets of the block.
struct SeaParams
{
    std::array<float, 3> amplitude{0.1f, 0.2f, 0.1f};
    std::array<float, 3> waveNumber{0.71619719f, 0.79577470f, 0.47746480f};
    std::array<float, 3> phase{0.0f, 3.1f, 1.6f};
    std::array<int, 3> direction{0, 0, 1};
    float time = 0.0f;
};
std::vector<float> gerstnerBlock(const SeaParams& p);
// The processor's displaced surface point above (x, z).
Vec3 seaSurface(const SeaParams& p, float x, float z);

// GL objects made for one test, released together.
class GLScratch
{
public:
    ~GLScratch();
    GLuint texture2D(int width, int height, const std::vector<unsigned char>& rgba, bool mipmaps = true);
    GLuint solid2D(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255);
    GLuint solidCube(unsigned char r, unsigned char g, unsigned char b);
    GLuint shadowMap(int size, float depth); // DEPTH24 with compare mode LESS
    GLuint bufferTexture(const std::vector<float>& rgba32f);
    GLuint uniformBuffer(const void* data, size_t bytes);
    // Colour target (RGBA8 or RGBA32F) with a depth buffer; leaves it bound with its viewport.
    GLuint target(int width, int height, bool floatColor);
    // Interleaved float vertices with the named attributes of the program, and optional indices.
    GLuint vertexArray(GLuint program, const std::vector<float>& vertices,
                       const std::vector<std::pair<std::string, int>>& layout,
                       const std::vector<unsigned>& indices = {});

private:
    std::vector<GLuint> m_textures, m_buffers, m_framebuffers, m_renderbuffers, m_vertexArrays;
};

// Uniform setters by name on the current program; unknown names are ignored like the engine does.
void setFloat(GLuint program, const char* name, float v);
void setVec2(GLuint program, const char* name, float x, float y);
void setVec3(GLuint program, const char* name, float x, float y, float z);
void setVec4(GLuint program, const char* name, float x, float y, float z, float w);
void setMat4(GLuint program, const char* name, const Mat4& m);
void setMat3(GLuint program, const char* name, const Mat4& m); // upper-left 3 x 3
// Binds a texture to the unit the sampler got, with the right target for its type.
void bindSampler(const BuiltProgram& built, const char* name, GLuint texture);
void bindBlock(const BuiltProgram& built, const char* name, GLuint buffer);

// Unit sphere of the given radius: position, normal, tangent (w = 1), texture coordinate.
void sphereMesh(float radius, int rings, int segments, std::vector<float>& vertices, std::vector<unsigned>& indices);

std::vector<float> readFloatPixels(int x, int y, int width, int height);

} // namespace shaderset
