/*
 * Provides the pieces for rendering a shader in a test and checking the pixels: matrices, CPU
 * copies of the uniform block contents, short-lived GL objects, and helpers that feed a program
 * and read back the result. A test typically makes a target, builds textures, buffers and a vertex
 * array through GLScratch, sets uniforms and bindings, draws, and then reads floats back.
 * GLScratch records every object it makes and deletes them together in its destructor. Much of the
 * flow rests on GL's current state: the target and vertex array stay bound for the draw, and
 * texture unit 0 is left active between calls.
 */
#include "ShaderRenderSupport.h"

#include <cmath>

namespace shaderset {

// Matrices are stored by columns: row r of column c is m[c * 4 + r], so the diagonal sits at 0, 5,
// 10 and 15 and a translation at 12 to 14. Only the diagonal is written, which relies on a new
// Mat4 starting out as zeros.
Mat4 Mat4::identity()
{
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ)
{
    Mat4 r;
    // Dividing by 360 instead of 180 converts to radians and halves the angle at once. A 90 degree
    // field gives tan(45 degrees) = 1, so f is 1.
    float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Maps view depth to GL's -1 to 1 range after the divide by w, which m[11] sets to -z. With
    // near 1 and far 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3
    // / 3 = 1.
    r.m[10] = (farZ + nearZ) / (nearZ - farZ);
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
    return r;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    auto sub = [](Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    auto norm = [](Vec3 a) {
        float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        return Vec3{a.x / l, a.y / l, a.z / l};
    };
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    // The view basis needs eye and target to differ and up not to be parallel to the line of
    // sight. Otherwise a zero vector is normalised and the matrix fills with NaN.
    Vec3 f = norm(sub(target, eye));
    Vec3 s = norm(cross(f, up));
    // No normalising is needed, as s and f are already perpendicular unit vectors.
    Vec3 u = cross(s, f);
    Mat4 r = identity();
    r.m[0] = s.x; r.m[4] = s.y; r.m[8] = s.z;
    r.m[1] = u.x; r.m[5] = u.y; r.m[9] = u.z;
    r.m[2] = -f.x; r.m[6] = -f.y; r.m[10] = -f.z;
    // The translation is the eye expressed in the new axes and negated. The third row holds -f, so
    // its sign flips back: an eye at (0, 0, 5) looking at the origin gives dot(f, eye) = -5, which
    // places the origin 5 units ahead on -z.
    r.m[12] = -dot(s, eye);
    r.m[13] = -dot(u, eye);
    r.m[14] = dot(f, eye);
    return r;
}

Mat4 Mat4::translation(Vec3 t)
{
    Mat4 r = identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::scale(float s)
{
    Mat4 r = identity();
    r.m[0] = r.m[5] = r.m[10] = s;
    return r;
}

// The right-hand matrix is applied first, so projection * view * model takes a model-space point
// to clip space.
Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

Mat4 Mat4::inverse() const
{
    // Gauss-Jordan on a double copy; the tests only invert well-conditioned matrices.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Rows and columns are swapped back into a[row][column] here, with the identity placed
            // beside it. Reducing the left half to the identity turns the right half into the
            // inverse.
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest entry left in the column avoids dividing by a zero or tiny pivot. A
        // perspective matrix, for one, has a zero in its last diagonal place.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        for (int c = 0; c < 8; ++c)
            std::swap(a[col][c], a[pivot][c]);
        double d = a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != col) {
                // The factor must be saved before the inner loop, because that loop overwrites
                // a[r][col] itself.
                double f = a[r][col];
                for (int c = 0; c < 8; ++c)
                    a[r][c] -= f * a[col][c];
            }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[c * 4 + r] = static_cast<float>(a[r][c + 4]);
    return out;
}

// Returns the raw clip vector; dividing by w is left to the caller.
std::array<float, 4> Mat4::apply(float x, float y, float z, float w) const
{
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    return r;
}

// Fills 32 floats laid out as eight vec4 slots, where a vec3 takes a slot and may share it with a
// following float. The sun's position comes first, then the light left after crossing the air,
// then the scattering factors. Latitude, longitude and meridian are in radians, and time is in
// hours. Slots' unused fourth floats stay zero.
std::array<float, 32> atmosphereBlock(const AtmosphereParams& p)
{
    const double pi = 3.14159265358979;
    // The same three wavelengths, red, green and blue, in metres and in micrometres. The
    // extinction powers below expect micrometres and the scattering terms metres, so change both
    // lists together.
    const double lambda[3] = {650e-9, 570e-9, 475e-9};
    const double lambdaMicro[3] = {0.65, 0.57, 0.475};
    const double mieK[3] = {0.685, 0.682, 0.670};
    double J = p.julianDay;
    double t = p.timeOfDay + 0.170 * std::sin(4.0 * pi * (J - 80.0) / 373.0) - 0.129 * std::sin(2.0 * pi * (J - 8.0) / 355.0)
             + 12.0 * (p.standardMeridian - p.longitude) / pi;
    double delta = 0.4093 * std::sin(2.0 * pi * (J - 81.0) / 368.0);
    // Twenty-four hours make a full turn. With latitude and declination both 0 and t = 12, cos(a)
    // is -1, asin gives pi / 2 and the zenith angle is 0: the sun is overhead.
    double a = pi * t / 12.0;
    double l = p.latitude;
    double zenith = pi / 2.0 - std::asin(std::sin(l) * std::sin(delta) - std::cos(l) * std::cos(delta) * std::cos(a));
    double azimuth = std::atan(-std::cos(delta) * std::sin(a) / (std::cos(l) * std::sin(delta) - std::sin(l) * std::cos(delta) * std::cos(a)));
    double dir[3] = {std::sin(zenith) * std::cos(azimuth), std::cos(zenith), std::sin(zenith) * std::sin(azimuth)};
    double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (double& d : dir)
        d /= len;
    // Past 93.885 degrees the power has no real value: NaN, as the model itself gives.
    double mass = 1.0 / (std::cos(zenith) + 0.15 * std::pow(93.885 - zenith * 180.0 / pi, -1.253));
    double beta = 0.0460836589 * p.turbidity - 0.0458602607;
    std::array<float, 32> b{};
    for (int c = 0; c < 3; ++c) {
        double tauR = std::exp(-mass * 0.008735 * std::pow(lambdaMicro[c], -4.08));
        double tauA = std::exp(-mass * beta * std::pow(lambdaMicro[c], -1.3));
        b[c] = static_cast<float>(tauR * tauA);
        b[4 + c] = static_cast<float>(dir[c] * 1000.0);
        b[8 + c] = static_cast<float>(dir[c]);
    }
    b[3] = p.sunIntensity;
    b[12] = p.eye.x;
    b[13] = p.eye.y;
    b[14] = p.eye.z;
    // Rayleigh scattering falls with the fourth power of wavelength, so the blue factor comes out
    // about 3.5 times the red one, (650 / 475)^4. The Mie terms below fall only with the square.
    double kR = pi * pi * 0.0005801565 * 0.0005801565 * 6.105 * p.rayleighFactor / 1.464647484e26;
    double cT = (0.6544 * p.turbidity - 0.651) * 1e-16;
    double bm = cT * 0.434 * p.mieFactor * 4.0 * pi * pi;
    for (int c = 0; c < 3; ++c) {
        double l4 = std::pow(lambda[c], 4.0);
        double l2 = lambda[c] * lambda[c];
        b[16 + c] = static_cast<float>(8.0 * kR / (3.0 * l4));
        b[20 + c] = static_cast<float>(kR / (2.0 * l4));
        b[24 + c] = static_cast<float>(bm * mieK[c] / l2);
        b[28 + c] = static_cast<float>(bm / (2.0 * l2));
    }
    b[31] = p.directionality;
    return b;
}

namespace {
// Textures are made on a unit no program uses, so making one never unbinds another.
struct SpareUnit
{
    // The destructor selects unit 0 and does not restore the earlier unit, so code here treats
    // unit 0 as the resting state.
    SpareUnit() { glActiveTexture(GL_TEXTURE0 + 15); }
    ~SpareUnit() { glActiveTexture(GL_TEXTURE0); }
};

// Unit vectors at 45 degree steps, read as (x, z). A wave's direction is an index from 0 to 7 and
// is not range-checked.
const float kDirections[8][2] = {{1, 0}, {0.70710677f, 0.70710677f}, {0, 1}, {-0.70710677f, 0.70710677f},
                                 {-1, 0}, {-0.70710677f, -0.70710677f}, {0, -1}, {0.70710677f, -0.70710677f}};
}

// Produces the std140 bytes for three waves, each vec3 holding one property across the waves.
// Every vec3 leaves a padding float, while the vec2 wave vectors pack tightly from index 16, hence
// the 2 * i step.
std::vector<float> gerstnerBlock(const SeaParams& p)
{
    std::vector<float> b(24, 0.0f); // std140: four vec3 at 0, 16, 32, 48; three vec2 at 64, 72, 80; float at 88
    for (int i = 0; i < 3; ++i) {
        b[i] = p.amplitude[i];
        b[4 + i] = p.phase[i];
        b[8 + i] = p.waveNumber[i];
        // Deep-water dispersion: angular frequency is sqrt(g * k), so a wave number of 1 gives
        // about 3.13 radians per second.
        b[12 + i] = std::sqrt(9.81f * p.waveNumber[i]);
        b[16 + 2 * i] = kDirections[p.direction[i]][0] * p.waveNumber[i];
        b[17 + 2 * i] = kDirections[p.direction[i]][1] * p.waveNumber[i];
    }
    b[22] = p.time;
    return b;
}

// Evaluates on the CPU the waves that gerstnerBlock describes, so the direction table, the
// frequency formula and the signs must stay in step with it. The result is the displaced point,
// whose x and z differ from the arguments. For one wave along x with amplitude 1, wave number 1,
// no phase and time 0, x = 0 rises to a crest at y = 1, while x = pi / 2 stays at y = 0 and slides
// 1 unit back towards that crest. Wave numbers must not be zero, as they are divided by.
Vec3 seaSurface(const SeaParams& p, float x, float z)
{
    Vec3 r{x, 0.0f, z};
    for (int i = 0; i < 3; ++i) {
        float kx = kDirections[p.direction[i]][0] * p.waveNumber[i];
        float kz = kDirections[p.direction[i]][1] * p.waveNumber[i];
        float theta = kx * x + kz * z - std::sqrt(9.81f * p.waveNumber[i]) * p.time + p.phase[i];
        r.x -= kx / p.waveNumber[i] * p.amplitude[i] * std::sin(theta);
        r.y += p.amplitude[i] * std::cos(theta);
        r.z -= kz / p.waveNumber[i] * p.amplitude[i] * std::sin(theta);
    }
    return r;
}

// Needs the context that made the objects to be current. Bindings are cleared first so the next
// test starts from the default framebuffer with no program in use.
GLScratch::~GLScratch()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    if (!m_textures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    if (!m_buffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
    if (!m_framebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(m_framebuffers.size()), m_framebuffers.data());
    if (!m_renderbuffers.empty())
        glDeleteRenderbuffers(static_cast<GLsizei>(m_renderbuffers.size()), m_renderbuffers.data());
    if (!m_vertexArrays.empty())
        glDeleteVertexArrays(static_cast<GLsizei>(m_vertexArrays.size()), m_vertexArrays.data());
}

// The pixel vector must hold width * height * 4 bytes, since GL reads that much without knowing
// its size. With mipmaps the default repeat wrapping stays; without them the edges are clamped.
GLuint GLScratch::texture2D(int width, int height, const std::vector<unsigned char>& rgba, bool mipmaps)
{
    SpareUnit spare;
    GLuint t = 0;
    glGenTextures(1, &t);
    m_textures.push_back(t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, and a texture with only level 0 would
        // count as incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return t;
}

GLuint GLScratch::solid2D(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return texture2D(4, 4, pixels);
}

GLuint GLScratch::solidCube(unsigned char r, unsigned char g, unsigned char b)
{
    SpareUnit spare;
    GLuint t = 0;
    glGenTextures(1, &t);
    m_textures.push_back(t);
    glBindTexture(GL_TEXTURE_CUBE_MAP, t);
    unsigned char pixel[4] = {r, g, b, 255};
    // All six faces need the same size and format for the cube map to be complete. The face
    // constants are consecutive, so adding the index walks through them.
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

GLuint GLScratch::shadowMap(int size, float depth)
{
    SpareUnit spare;
    GLuint t = 0;
    glGenTextures(1, &t);
    m_textures.push_back(t);
    glBindTexture(GL_TEXTURE_2D, t);
    std::vector<float> values(static_cast<size_t>(size) * size, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler returns the result of a comparison, not the stored depth, and needs this
    // mode for defined results. With GL_LESS a reference of 0.5 passes against a map filled with
    // 1.0 and fails against 0.0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
    return t;
}

// Four floats make one texel, so 8 floats give texels 0 and 1. The texture refers to the buffer
// without copying it, so both are kept until the destructor.
GLuint GLScratch::bufferTexture(const std::vector<float>& rgba32f)
{
    SpareUnit spare;
    GLuint buffer = 0, t = 0;
    glGenBuffers(1, &buffer);
    m_buffers.push_back(buffer);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(rgba32f.size() * sizeof(float)), rgba32f.data(), GL_STATIC_DRAW);
    glGenTextures(1, &t);
    m_textures.push_back(t);
    glBindTexture(GL_TEXTURE_BUFFER, t);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer);
    return t;
}

GLuint GLScratch::uniformBuffer(const void* data, size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    m_buffers.push_back(buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return buffer;
}

// Returns the colour texture, but also leaves the new framebuffer bound and the viewport set to
// its size, so the next draw lands in it. Making a second target redirects drawing. Contents are
// undefined until cleared, and float colour keeps values outside 0 to 1.
GLuint GLScratch::target(int width, int height, bool floatColor)
{
    SpareUnit spare;
    GLuint color = 0, depth = 0, fbo = 0;
    glGenTextures(1, &color);
    m_textures.push_back(color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, floatColor ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA, floatColor ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depth);
    m_renderbuffers.push_back(depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo);
    m_framebuffers.push_back(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, width, height);
    return color;
}

GLuint GLScratch::vertexArray(GLuint program, const std::vector<float>& vertices,
                              const std::vector<std::pair<std::string, int>>& layout, const std::vector<unsigned>& indices)
{
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    m_vertexArrays.push_back(vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    m_buffers.push_back(vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    int stride = 0;
    // The whole stride must be known before the first attribute pointer is set. For sphereMesh
    // data, 3 + 3 + 4 + 2 = 12 floats give a 48-byte stride.
    for (const auto& a : layout)
        stride += a.second;
    int offset = 0;
    for (const auto& [name, components] : layout) {
        GLint location = glGetAttribLocation(program, name.c_str());
        if (location >= 0) {
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride * 4,
                                  reinterpret_cast<const void*>(static_cast<size_t>(offset) * 4));
        }
        // The offset moves on even when the program lacks the attribute, as its floats are still
        // in the vertex data.
        offset += components;
    }
    if (!indices.empty()) {
        GLuint ibo = 0;
        glGenBuffers(1, &ibo);
        m_buffers.push_back(ibo);
        // The vertex array records this binding, so it must happen while the array is bound and
        // must not be undone before returning.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
    }
    return vao;
}

// glUniform calls write to the program in use, not to the one passed for the lookup, so make that
// program current before using any of these setters. An unknown name gives location -1, which GL
// ignores silently.
void setFloat(GLuint program, const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }
void setVec2(GLuint program, const char* name, float x, float y) { glUniform2f(glGetUniformLocation(program, name), x, y); }
void setVec3(GLuint program, const char* name, float x, float y, float z) { glUniform3f(glGetUniformLocation(program, name), x, y, z); }
void setVec4(GLuint program, const char* name, float x, float y, float z, float w)
{
    glUniform4f(glGetUniformLocation(program, name), x, y, z, w);
}
void setMat4(GLuint program, const char* name, const Mat4& m)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m.data());
}
void setMat3(GLuint program, const char* name, const Mat4& m)
{
    // Takes the upper-left 3x3 by columns, skipping the fourth row. It is not an inverse
    // transpose, so normals keep their direction only under rotation and uniform scale.
    float n[9] = {m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]};
    glUniformMatrix3fv(glGetUniformLocation(program, name), 1, GL_FALSE, n);
}

// A missing program or sampler is skipped quietly, so one setup can serve programs with different
// inputs. Shadow samplers fall to the default target, since their texture is 2D too.
void bindSampler(const BuiltProgram& built, const char* name, GLuint texture)
{
    if (!built.program || !built.program->haveSampler(name))
        return;
    const SamplerRecord& sampler = built.program->getSampler(name);
    GLenum target = GL_TEXTURE_2D;
    switch (sampler.type) {
    case GL_SAMPLER_CUBE: target = GL_TEXTURE_CUBE_MAP; break;
    case GL_SAMPLER_BUFFER: target = GL_TEXTURE_BUFFER; break;
    case GL_SAMPLER_1D: target = GL_TEXTURE_1D; break;
    default: break;
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(sampler.unit));
    glBindTexture(target, texture);
    glActiveTexture(GL_TEXTURE0);
}

void bindBlock(const BuiltProgram& built, const char* name, GLuint buffer)
{
    if (built.program && built.program->haveUniformBlock(name))
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(built.program->getUniformBlock(name).index), buffer);
}

// Writes (rings + 1) * (segments + 1) vertices: the seam column is repeated so u can reach 1
// instead of wrapping to 0. Indices count from 0, so pass empty vectors, and both counts must be
// at least 1.
void sphereMesh(float radius, int rings, int segments, std::vector<float>& vertices, std::vector<unsigned>& indices)
{
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float theta = v * pi;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float phi = u * 2.0f * pi;
            float nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta), nz = std::sin(theta) * std::sin(phi);
            vertices.insert(vertices.end(), {nx * radius, ny * radius, nz * radius, nx, ny, nz,
                                             -std::sin(phi), 0.0f, std::cos(phi), 1.0f, u, 1.0f - v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies directly below a, one row of segments + 1 vertices later. With 4 segments, r
            // = 1 and s = 2 give a = 7 and b = 12, hence triangles 7, 8, 12 and 8, 13, 12,
            // counter-clockwise seen from outside.
            unsigned a = static_cast<unsigned>(r * (segments + 1) + s), b = a + static_cast<unsigned>(segments + 1);
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}

// Reads the framebuffer bound for reading, four floats per pixel with the bottom row first: pixel
// (i, j) of the rectangle starts at (j * width + i) * 4.
std::vector<float> readFloatPixels(int x, int y, int width, int height)
{
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

} // namespace shaderset
