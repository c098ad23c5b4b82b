#include "ShaderRenderSupport.h"
#include "support/TestGL.h"

#include <array>
#include <cmath>
#include <sstream>

using namespace shaderset;

namespace {

const int kSize = 64;

struct Rgba
{
    int r, g, b, a;
};

class ShaderRenderTest : public GLTest
{
protected:
    BuiltProgram build(const char* name, bool geometry)
    {
        BuiltProgram built = buildProgram(name, geometry);
        EXPECT_TRUE(built.error.empty()) << built.error;
        glUseProgram(built.id);
        return built;
    }
    void TearDown() override
    {
        for (GLuint id : m_programs)
            glDeleteProgram(id);
        m_built.clear();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static Rgba pixelAt(int x, int y)
    {
        std::vector<uint8_t> p = readPixels(x, y, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }
    BuiltProgram keep(BuiltProgram built)
    {
        m_built.push_back(built);
        return built;
    }
    std::vector<GLuint> m_programs;   // raw programs made by a test itself
    std::vector<BuiltProgram> m_built; // the engine's programs, released at the end
};


std::string describe(Rgba c)
{
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return s.str();
}

// The composite's grading table with every entry mapping a colour to itself, in the layout the
// composite reads: 16 slices of 16 x 16 side by side, blue selects the slice.
std::vector<unsigned char> identityGradingTable()
{
    std::vector<unsigned char> lut(256 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = &lut[(static_cast<size_t>(y) * 256 + x) * 4];
            p[0] = static_cast<unsigned char>((x % 16) * 17);
            p[1] = static_cast<unsigned char>(y * 17);
            p[2] = static_cast<unsigned char>((x / 16) * 17);
            p[3] = 255;
        }
    return lut;
}

void drawQuad(GLScratch& gl, GLuint program)
{
    gl.vertexArray(program, {1, 1, 0, 1, 1, 0, 0, 0}, {{"POSITION", 2}});
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

TEST_F(ShaderRenderTest, CompositeKeepsThePictureUntilItsParametersAskForChanges)
{
    struct Case
    {
        const char* program;
        float lutFade;
        float gain;
        Rgba glow;
        Rgba expected;
    };
    const Rgba scene{200, 100, 40, 255};
    const Case cases[] = {
        {"post/blit", 0.0f, 1.0f, {0, 0, 0, 255}, {200, 100, 40, 255}},
        {"post/blit", 1.0f, 1.0f, {0, 0, 0, 255}, {200, 100, 40, 255}}, // identity table: grading changes nothing
        {"post/blit", 0.0f, 0.5f, {0, 0, 0, 255}, {100, 50, 20, 255}},  // gain fades towards black
        {"post/blit_glow", 0.0f, 1.0f, {30, 60, 90, 255}, {230, 160, 130, 255}},
        {"post/blit_glow_ssao", 0.0f, 1.0f, {30, 60, 90, 255}, {130, 110, 110, 255}}, // occlusion 0.5 before the glow
    };
    for (const Case& c : cases) {
        GLScratch gl;
        BuiltProgram p = keep(build(c.program, false));
        gl.target(kSize, kSize, false);
        bindSampler(p, "color_buffer", gl.solid2D(static_cast<unsigned char>(scene.r), static_cast<unsigned char>(scene.g), static_cast<unsigned char>(scene.b)));
        bindSampler(p, "color_lut", gl.texture2D(256, 16, identityGradingTable(), false));
        bindSampler(p, "distort_lut", gl.solid2D(255, 0, 128));
        bindSampler(p, "noise_lut", gl.solid2D(255, 255, 255));
        bindSampler(p, "glow_buffer", gl.solid2D(static_cast<unsigned char>(c.glow.r), static_cast<unsigned char>(c.glow.g), static_cast<unsigned char>(c.glow.b)));
        bindSampler(p, "ssao_buffer", gl.solid2D(128, 128, 128));
        glUseProgram(p.id);
        setFloat(p.id, "lut_fade", c.lutFade);
        setVec3(p.id, "distortParams", 16.0f, 0.0f, 0.0f); // no amplitude: the wobble texture must not matter
        setVec2(p.id, "gammaParams", 1.0f, c.gain);
        setVec3(p.id, "noiseParams", 0.3f, 0.7f, 0.0f);  // no grain
        setVec2(p.id, "invViewport", 1.0f / 256.0f, 1.0f / 256.0f);
        drawQuad(gl, p.id);
        Rgba got = pixelAt(kSize / 2, kSize / 2);
        EXPECT_NEAR(got.r, c.expected.r, 2) << c.program << " lut " << c.lutFade << ": got " << describe(got) << " at the centre";
        EXPECT_NEAR(got.g, c.expected.g, 2) << c.program << " lut " << c.lutFade << ": got " << describe(got);
        EXPECT_NEAR(got.b, c.expected.b, 2) << c.program << " lut " << c.lutFade << ": got " << describe(got);
    }
}

TEST_F(ShaderRenderTest, DepthOfFieldBlendsInTheBlurredPictureAwayFromTheFocus)
{
    // Sharp picture red, blurred picture blue; the focus at 2 with a sharp zone of 5 and full
    // blur 20 beyond it. Depth 0 (the near plane, distance 1) is 1 away: sharp. Depth 0.999 is
    // about 506 away: blurred.
    struct Case
    {
        float depth;
        Rgba expected;
    };
    for (Case c : {Case{0.0f, {255, 0, 0, 255}}, Case{0.999f, {0, 0, 255, 255}}}) {
        GLScratch gl;
        BuiltProgram p = keep(build("post/blit_dof", false));
        gl.target(kSize, kSize, false);
        GLuint depth = 0;
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        std::vector<float> values(16, c.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 4, 4, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        bindSampler(p, "color_buffer", gl.solid2D(255, 0, 0));
        bindSampler(p, "dof_buffer", gl.solid2D(0, 0, 255));
        bindSampler(p, "depth_buffer", depth);
        bindSampler(p, "color_lut", gl.texture2D(256, 16, identityGradingTable(), false));
        bindSampler(p, "distort_lut", gl.solid2D(128, 128, 128));
        bindSampler(p, "noise_lut", gl.solid2D(128, 128, 128));
        glUseProgram(p.id);
        setVec2(p.id, "gammaParams", 1.0f, 1.0f);
        setVec4(p.id, "CameraRange", 1.0f, 1024.0f, 1023.0f, -1024.0f);
        setVec4(p.id, "DOFParams", 2.0f, 5.0f, 20.0f, 15.0f);
        drawQuad(gl, p.id);
        Rgba got = pixelAt(kSize / 2, kSize / 2);
        EXPECT_NEAR(got.r, c.expected.r, 2) << "depth " << c.depth << ": got " << describe(got);
        EXPECT_NEAR(got.b, c.expected.b, 2) << "depth " << c.depth << ": got " << describe(got);
        glDeleteTextures(1, &depth);
    }
}

TEST_F(ShaderRenderTest, SeaVertexStageDisplacesLikeTheProcessorModel)
{
    // Capture the sea's world positions with transform feedback and compare them with the
    // processor's surface, which places the floating cuboid and the bubbles on the waves.
    std::string vertex;
    std::string error;
    ASSERT_TRUE(expandIncludes(readSource(stagePath("waterisland/water", "vs")), vertex, error)) << error;
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    const char* text = vertex.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    m_programs.push_back(program);
    glAttachShader(program, shader);
    const char* varyings[] = {"vWorld"};
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    const std::vector<float> points = {0.0f, 0.0f, 3.5f, -2.0f, -40.0f, 25.0f, 90.0f, 110.0f};
    SeaParams defaults;
    SeaParams moving;
    moving.amplitude = {0.3f, 0.15f, 0.4f};
    moving.direction = {2, 5, 7};
    moving.time = 37.25f;
    for (const SeaParams& sea : {defaults, moving}) {
        GLScratch gl;
        glUseProgram(program);
        AtmosphereParams sky; // eye at the origin: every point is near enough for full waves
        auto atmosphere = atmosphereBlock(sky);
        std::vector<float> waves = gerstnerBlock(sea);
        GLuint atmosphereBuffer = gl.uniformBuffer(atmosphere.data(), sizeof(float) * atmosphere.size());
        GLuint seaBuffer = gl.uniformBuffer(waves.data(), sizeof(float) * waves.size());
        glUniformBlockBinding(program, glGetUniformBlockIndex(program, "AtmosphereModel"), 0);
        glUniformBlockBinding(program, glGetUniformBlockIndex(program, "GerstnerWaveModel"), 1);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, atmosphereBuffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, 1, seaBuffer);
        setMat4(program, "WorldMatrix", Mat4::identity());
        setMat4(program, "ModelViewProjectionMatrix", Mat4::identity());
        gl.vertexArray(program, points, {{"POSITION", 2}});
        GLuint captured = gl.uniformBuffer(nullptr, points.size() / 2 * 3 * sizeof(float));
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, captured);
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size() / 2));
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        std::vector<float> result(points.size() / 2 * 3);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, captured);
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(result.size() * sizeof(float)), result.data());
        for (size_t i = 0; i < points.size() / 2; ++i) {
            Vec3 expected = seaSurface(sea, points[2 * i], points[2 * i + 1]);
            EXPECT_NEAR(result[3 * i], expected.x, 2e-4f) << "x at point " << i;
            EXPECT_NEAR(result[3 * i + 1], expected.y, 2e-4f) << "y at point " << i;
            EXPECT_NEAR(result[3 * i + 2], expected.z, 2e-4f) << "z at point " << i;
        }
    }
    // The model's own reference value: defaults at time 0 above the origin.
    Vec3 origin = seaSurface(defaults, 0.0f, 0.0f);
    EXPECT_NEAR(origin.x, -0.078997f, 1e-5f);
    EXPECT_NEAR(origin.y, -0.102747f, 1e-5f);
    EXPECT_NEAR(origin.z, -0.070681f, 1e-5f);
}

TEST_F(ShaderRenderTest, SkyStaysFiniteAndBoundedAtTheHorizonAndAfterSunset)
{
    // A camera in the middle of the dome looks at the horizon, so the picture holds directions
    // from below to above it. Before dawn the model's sun colour is NaN; the sky must still be a
    // finite, dim colour, and by day it must be blue overhead.
    enum Light
    {
        Day,
        Dusk,
        Night
    };
    struct Case
    {
        float hours;
        Light light;
    };
    // The sun sets at about 17.96 h for the default site and day.
    for (Case c : {Case{12.0f, Day}, Case{17.0f, Day}, Case{17.9f, Dusk}, Case{3.0f, Night}}) {
        GLScratch gl;
        BuiltProgram p = keep(build("skydome", false));
        gl.target(kSize, kSize, true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        AtmosphereParams sky;
        sky.timeOfDay = c.hours;
        auto block = atmosphereBlock(sky);
        EXPECT_EQ(std::isnan(block[0]), c.light == Night) << "the model's sun colour at " << c.hours << " h";
        bindBlock(p, "AtmosphereModel", gl.uniformBuffer(block.data(), sizeof(float) * block.size()));
        std::vector<float> vertices;
        std::vector<unsigned> indices;
        sphereMesh(90.0f, 24, 48, vertices, indices);
        Mat4 view = Mat4::lookAt({0, 0, 0}, {1, 0, 0.2f}, {0, 1, 0});
        Mat4 world = Mat4::scale(10.0f);
        glUseProgram(p.id);
        setMat4(p.id, "ModelViewProjectionMatrix", Mat4::perspective(100.0f, 1.0f, 1.0f, 1024.0f) * view * world);
        setMat4(p.id, "WorldMatrix", world);
        gl.vertexArray(p.id, vertices, {{"POSITION", 3}, {"NORMAL", 3}, {"TANGENT", 4}, {"TEXCOORD", 2}}, indices);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        std::vector<float> pixels = readFloatPixels(0, 0, kSize, kSize);
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(std::isfinite(pixels[i + k]) && pixels[i + k] >= 0.0f && pixels[i + k] <= 1.01f)
                    << c.hours << " h: pixel " << (i / 4) % kSize << ", " << (i / 4) / kSize << " channel " << k << " is " << pixels[i + k];
        const float* top = &pixels[(static_cast<size_t>(kSize - 1) * kSize + kSize / 2) * 4];
        if (c.light == Day) {
            EXPECT_GT(top[2], top[0]) << c.hours << " h: the sky above the horizon is not blue";
            EXPECT_GT(top[2], 0.2f) << c.hours << " h: the sky is too dark";
        } else if (c.light == Night) {
            EXPECT_LT(top[2], 0.2f) << "night sky too bright";
        }
    }
}

TEST_F(ShaderRenderTest, LoadingPictureFitsTheWindowAndFadesWithItsColour)
{
    // A wide picture (8 x 2) in a square window: it fills the width, black bars above and below.
    GLScratch gl;
    BuiltProgram p = keep(build("loading", true));
    gl.target(kSize, kSize, false);
    glClearColor(1, 0, 1, 1); // the loading screen is drawn without a clear
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> picture;
    for (int i = 0; i < 16; ++i)
        picture.insert(picture.end(), {200, 160, 120, 255});
    bindSampler(p, "loading", gl.texture2D(8, 2, picture, false));
    glUseProgram(p.id);
    setVec2(p.id, "invViewport", 1.0f / kSize, 1.0f / kSize);
    setVec4(p.id, "color", 0.5f, 0.5f, 0.5f, 1.0f);
    GLuint empty = 0;
    glGenVertexArrays(1, &empty);
    glBindVertexArray(empty);
    glDrawArrays(GL_POINTS, 0, 1);
    glDeleteVertexArrays(1, &empty);
    Rgba centre = pixelAt(kSize / 2, kSize / 2);
    EXPECT_NEAR(centre.r, 100, 2) << "centre " << describe(centre);
    EXPECT_NEAR(centre.g, 80, 2) << "centre " << describe(centre);
    EXPECT_NEAR(centre.b, 60, 2) << "centre " << describe(centre);
    for (int y : {2, kSize - 3}) {
        Rgba bar = pixelAt(kSize / 2, y);
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "row " << y << " should be a black bar, got " << describe(bar);
    }
    Rgba edge = pixelAt(1, kSize / 2);
    EXPECT_NEAR(edge.r, 100, 2) << "the picture should reach the left edge, got " << describe(edge);

    // Progress 0.5: the bar's left half is filled, its right half is the empty track, both
    // faded with the picture; the picture above it is untouched.
    setFloat(p.id, "progress", 0.5f);
    glGenVertexArrays(1, &empty);
    glBindVertexArray(empty);
    glDrawArrays(GL_POINTS, 0, 1);
    glDeleteVertexArrays(1, &empty);
    const int barRow = static_cast<int>(0.06f * kSize);
    Rgba filled = pixelAt(kSize * 3 / 10, barRow);
    Rgba track = pixelAt(kSize * 7 / 10, barRow);
    Rgba outside = pixelAt(kSize / 10, barRow);
    EXPECT_GT(filled.b, 100) << "filled part " << describe(filled);
    EXPECT_LT(track.b, 40) << "empty track " << describe(track);
    EXPECT_GT(track.b, 0) << "empty track " << describe(track);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0) << "left of the bar " << describe(outside);
    EXPECT_NEAR(pixelAt(kSize / 2, kSize / 2).r, 100, 2) << "the picture must stay as it was";
}

TEST_F(ShaderRenderTest, EveryParticleProgramDrawsItsParticleAndSkipsAnEmptyOne)
{
    // One particle in front of the camera, with the record each program needs to show it:
    // its sprite must cover the centre of the picture and leave the corner alone. The same
    // particle with size 0 must draw nothing.
    struct Case
    {
        const char* program;
        std::array<float, 12> record; // position, normal, colour, tangent
        std::vector<std::pair<const char*, float>> uniforms;
    };
    const Case cases[] = {
        {"forward_particle", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0.5f}, {}},
        {"flash_particle", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0.5f}, {{"flash_scale", 1.0f}}},
        {"waterisland/lightball", {0, 0, 0, 0, 0, 0, 0, 8, 0, 4, 1, 0.5f}, {}},
        {"chargeandblast/lightball", {0, 0, 0, 0, 0, 0, 0, 8, 0, 4, 1, 0.5f}, {}},
        {"chargeandblast/laser_particle", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0.3f}, {}},
        // A segment of the beam: a band from (-3, 0, 0) to (3, 0, 0), its half width in place of a size.
        {"chargeandblast/laser_particle", {-3, 0, 0, 3, 0, 0, 1, 0.5f, 0.2f, 0.5f, 1, -16}, {}},
        {"chargeandblast/cloud_particle", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0.5f, 1}, {}},
        {"chargeandblast/logo_particle", {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 0.5f}, {}},
        {"waterisland/circles", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.05f, 1, 1}, {{"time", 200.0f}}},
        // On the shell's inner sphere along +x a quarter up: a quarter up the funnel, which the
        // vortex angle turns to face the camera.
        {"awakening/circles", {9.6824584f, 2.5f, 0, 0, 0, 0, 0, 0, 0, 0.1f, 1, 1},
         {{"scale", 20.0f}, {"vortex_radius", 10.0f}, {"vortex_angle", 0.9457963f}}},
        {"awakening/forward_particle", {0, 0, 0, 0, 0, 0, 0.5f, 0, 0, 1, 1, 1}, {}},
        {"awakening/cuboid_particles", {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0.5f}, {}},
        {"waterisland/freezeframes", {0, -1, 0, 0, 1, 0, 1, 0, 0, 3, 1, 1}, {}},
        {"waterisland/flowers", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.5f}, {{"time", 330.0f}}},
    };
    Mat4 view = Mat4::lookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    Mat4 projection = Mat4::perspective(45.0f, 1.0f, 1.0f, 1024.0f);
    AtmosphereParams sky;
    sky.eye = {0, 0, 10};
    auto atmosphere = atmosphereBlock(sky);
    for (const Case& c : cases) {
        BuiltProgram p = keep(build(c.program, true));
        for (float size : {c.record[9], 0.0f}) {
            GLScratch gl;
            gl.target(kSize, kSize, false);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (const auto& [name, sampler] : p.program->getSamplers())
                bindSampler(p, name.c_str(), gl.solid2D(255, 255, 255));
            bindBlock(p, "AtmosphereModel", gl.uniformBuffer(atmosphere.data(), sizeof(float) * atmosphere.size()));
            glUseProgram(p.id);
            setMat4(p.id, "ModelViewMatrix", view);
            setMat4(p.id, "ProjectionMatrix", projection);
            setMat4(p.id, "WorldMatrix", Mat4::identity());
            setVec4(p.id, "AnimationParams", 0.25f, 0.25f, 4.0f, 4.0f);
            for (const auto& [name, value] : c.uniforms)
                setFloat(p.id, name, value);
            std::vector<float> record(c.record.begin(), c.record.end());
            record[9] = size;
            gl.vertexArray(p.id, record, {{"POSITION", 3}, {"NORMAL", 3}, {"COLOR", 3}, {"TANGENT", 3}});
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glDrawArrays(GL_POINTS, 0, 1);
            Rgba centre = pixelAt(kSize / 2, kSize / 2);
            Rgba corner = pixelAt(0, 0);
            if (size > 0.0f)
                EXPECT_GT(centre.r + centre.g + centre.b, 30) << c.program << ": centre pixel " << describe(centre) << " not drawn";
            else
                EXPECT_EQ(centre.r + centre.g + centre.b, 0) << c.program << " drew a particle of size 0: " << describe(centre);
            EXPECT_EQ(corner.r + corner.g + corner.b, 0) << c.program << ": corner pixel " << describe(corner);
        }
    }
}

TEST_F(ShaderRenderTest, ShadowMapDarkensOnlyWhatItCovers)
{
    // A machine piece facing the sun, drawn with an empty shadow map (depth 1: lit) and with a
    // full one (depth 0: everything in front of it); then with a shadow matrix that maps the
    // piece outside the map, which must count as lit.
    struct Case
    {
        float mapDepth;
        bool inside;
        bool shadowed;
    };
    int lit = -1;
    for (Case c : {Case{1.0f, true, false}, Case{0.0f, true, true}, Case{0.0f, false, false}}) {
        GLScratch gl;
        BuiltProgram p = keep(build("awakening/cuboid", false));
        gl.target(kSize, kSize, false);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        AtmosphereParams sky;
        sky.timeOfDay = 12.0f;
        sky.eye = {0, 10, 0};
        auto atmosphere = atmosphereBlock(sky);
        bindBlock(p, "AtmosphereModel", gl.uniformBuffer(atmosphere.data(), sizeof(float) * atmosphere.size()));
        bindSampler(p, "diffuse", gl.solid2D(180, 180, 180));
        bindSampler(p, "specular", gl.solid2D(0, 0, 0));
        bindSampler(p, "depth", gl.shadowMap(16, c.mapDepth));
        glUseProgram(p.id);
        // A horizontal square at y = 0 seen from above; the shadow matrix maps x, z into the map.
        Mat4 view = Mat4::lookAt({0, 10, 0}, {0, 0, 0}, {0, 0, -1});
        setMat4(p.id, "ModelViewProjectionMatrix", Mat4::perspective(45.0f, 1.0f, 1.0f, 100.0f) * view);
        setMat4(p.id, "WorldMatrix", Mat4::identity());
        Mat4 shadow = Mat4::identity();
        shadow.m[0] = 0.1f;
        shadow.m[5] = 0.0f;
        shadow.m[9] = 0.1f; // t from z
        shadow.m[10] = 0.0f;
        shadow.m[12] = c.inside ? 0.5f : 5.0f;
        shadow.m[13] = 0.5f;
        shadow.m[14] = 0.5f; // the piece's depth in the map
        setMat4(p.id, "TextureMatrix", shadow);
        gl.vertexArray(p.id, {-5, 0, -5, 0, 1, 0, 0, 0, 5, 0, -5, 0, 1, 0, 1, 0, -5, 0, 5, 0, 1, 0, 0, 1, 5, 0, 5, 0, 1, 0, 1, 1},
                       {{"POSITION", 3}, {"NORMAL", 3}, {"TEXCOORD", 2}});
        glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        Rgba centre = pixelAt(kSize / 2, kSize / 2);
        int brightness = centre.r + centre.g + centre.b;
        if (lit < 0)
            lit = brightness;
        if (c.shadowed)
            EXPECT_LT(brightness, lit * 3 / 4) << "shadowed piece " << describe(centre) << " against lit " << lit;
        else
            EXPECT_NEAR(brightness, lit, 6) << "piece " << (c.inside ? "inside" : "outside") << " the map: " << describe(centre);
    }
}
