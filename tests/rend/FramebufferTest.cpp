/*
 * Builds framebuffers from 2D, cube, volume and render-buffer attachments, renders into them with
 * plain GL calls, and checks the result by reading pixels or sampling the attached texture. No
 * device is involved, so the tests set viewport, clear values and depth state themselves. The
 * working order is attach, create(), bind(), draw, unbind(), then read back. create() asserts that
 * there is something to attach, and bind() that create() has succeeded. Failure is judged by the
 * logged line as well as by the state left behind.
 */
#include "ExpectAssertion.h"
#include "TextureProbe.h"

#include "rend/Framebuffer.h"
#include "rend/RenderBuffer.h"
#include "rend/Texture2D.h"
#include "rend/Texture3D.h"
#include "rend/TextureCube.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <fstream>

namespace {

class FramebufferTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Texture binds act on the active unit, so each test starts from unit 0.
        glActiveTexture(GL_TEXTURE0);
    }
    // The RGBA8 pixel at (x, y) of one colour attachment of a framebuffer.
    static Rgba pixelOf(const Framebuffer& fb, int attachment, int x, int y)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.getID());
        // The read buffer is part of the framebuffer's own state and keeps its last value, so it
        // is chosen anew at each call.
        glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
        std::vector<uint8_t> p = readPixels(x, y, 1, 1);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Bytes are scaled to 0..1, so 255 becomes 1.0 and 96 becomes about 0.376.
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT ends the test early, so a target or depth
        // test left on midway is still switched off.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
    }
};

RefPtr<Texture2D> target(int width, int height, int format)
{
    RefPtr<Texture2D> t(new Texture2D);
    // A failed create is recorded but does not stop the test, since a function that returns a
    // value cannot use ASSERT.
    EXPECT_TRUE(t->create(width, height, format));
    return t;
}

// The source line of the completeness query, which the status report names.
int statusQueryLine()
{
    // The source is searched at run time, so edits that move the query do not break the expected
    // log line. Counting starts at 1 and the first match wins, so the searched text must not
    // appear earlier in that source, not even in a comment. If the source cannot be opened, the
    // loop does not run and the result is -1.
    std::ifstream source(KV_SOURCE_DIR "/src/rend/Framebuffer.cpp");
    int number = 0;
    for (std::string line; std::getline(source, line);) {
        ++number;
        if (line.find("glCheckFramebufferStatus(") != std::string::npos)
            return number;
    }
    return -1;
}

// About two and a half steps of an 8-bit channel, enough for rounding in RGBA8.
constexpr float kTolerance = 0.01f;

} // namespace

TEST_F(FramebufferTest, ColourAndDepthStencilCompleteAndDepthTestsAgainstTheAttachment)
{
    RefPtr<Framebuffer> fb(new Framebuffer);
    fb->addAttachment(ATTACHMENT_COLOR0, target(32, 32, PF_RGBA8));
    fb->addAttachment(ATTACHMENT_DEPTH_STENCIL, target(32, 32, PF_DEPTH24_STENCIL8));
    fb->setSize(32, 32);
    LogCapture log;
    ASSERT_TRUE(fb->create());
    EXPECT_EQ(log.text(), "");
    EXPECT_NE(fb->getID(), 0u);
    // The depth-stencil attachment is not counted as a draw buffer.
    EXPECT_EQ(fb->getNumDrawBuffers(), 1);

    fb->bind();
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fb->getID());
    glViewport(0, 0, 32, 32);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // With GL's default depth range, the three draws lie at window depths 0.5, 0.75 and 0.25. Red
    // passes against 1.0, blue fails against 0.5, and green passes against 0.5.
    glDepthFunc(GL_LESS);
    drawFullScreen({1, 0, 0, 1}, 0.0f);  // passes against the cleared 1.0
    drawFullScreen({0, 0, 1, 1}, 0.5f);  // behind red: rejected
    drawFullScreen({0, 1, 0, 1}, -0.5f); // in front: wins
    glDisable(GL_DEPTH_TEST);
    Rgba got = pixelOf(*fb, 0, 16, 16);
    EXPECT_TRUE(near(got, {0, 1, 0, 1}, kTolerance)) << "pixel (16, 16) expected green, got " << describe(got);

    fb->unbind();
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // This query answers for the framebuffer bound at the time, so it has to follow unbind() to
    // show the default framebuffer's buffer.
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(drawBuffer, GL_BACK);
}

TEST_F(FramebufferTest, MismatchedAttachmentReportsItsStatusAndFails)
{
    struct Case
    {
        const char* name;
        int32_t point;
        int32_t format;
    };
    const Case cases[] = {
        {"depth texture as colour", ATTACHMENT_COLOR0, PF_DEPTH24},
        {"colour texture as depth", ATTACHMENT_DEPTH, PF_RGBA8},
    };
    const std::string expected = "src/rend/Framebuffer.cpp Framebuffer::create  +" + std::to_string(statusQueryLine()) +
                                 " : GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    for (const Case& c : cases) {
        RefPtr<Framebuffer> fb(new Framebuffer);
        // Kept in a local so that the slot can be compared with it after the failure.
        RefPtr<Texture2D> texture = target(16, 16, c.format);
        fb->addAttachment(c.point, texture);
        LogCapture log;
        EXPECT_FALSE(fb->create()) << c.name;
        // Comparing the whole list means that one failure logs exactly one line.
        EXPECT_EQ(log.lines(), std::vector<std::string>{expected}) << c.name;
        // After a failed create() the id is 0, no draw buffers are counted and framebuffer 0 is
        // bound, while the attachment is kept.
        EXPECT_EQ(fb->getID(), 0u) << c.name;
        EXPECT_EQ(fb->getNumDrawBuffers(), 0) << c.name;
        EXPECT_EQ(fb->getAttachment(c.point), texture) << c.name << ": the attachment stays in its slot";
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0) << c.name;
    }
}

TEST_F(FramebufferTest, DepthOnlyTargetDrawsToNoColourBuffer)
{
    RefPtr<Texture2D> depth = target(16, 16, PF_DEPTH24_STENCIL8);
    RefPtr<Framebuffer> fb(new Framebuffer);
    fb->addAttachment(ATTACHMENT_DEPTH_STENCIL, depth);
    ASSERT_TRUE(fb->create());
    EXPECT_EQ(fb->getNumDrawBuffers(), 0);
    fb->bind();
    // GL_NONE is 0, so starting from -1 shows that the query really wrote the value.
    GLint drawBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    glViewport(0, 0, 16, 16);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The clear depth belongs to the context, not to the framebuffer. 1.0 is GL's default, and
    // RenderBufferServesAsDepthStencil clears without setting it.
    glClearDepth(1.0);
    fb->unbind();

    // The depth written through the target compares as stored (comparison is on for this format).
    depth->bind();
    // The third coordinate is the reference value: 0.2 is below the stored 0.25 and gives 1, 0.3
    // is above it and gives 0.
    std::vector<Rgba> got = probeTexture("sampler2DShadow", "texture(tex, vec3(0.5, 0.5, i == 0 ? 0.2 : 0.3))", 2);
    depth->unbind();
    EXPECT_EQ(got[0][0], 1.0f) << "reference 0.2 against the cleared 0.25";
    EXPECT_EQ(got[1][0], 0.0f) << "reference 0.3 against the cleared 0.25";
}

TEST_F(FramebufferTest, EightColourTargetsReceiveTheirOwnOutputs)
{
    RefPtr<Framebuffer> fb(new Framebuffer);
    // Relies on the colour attachment points being consecutive, starting at ATTACHMENT_COLOR0.
    for (int i = 0; i < MAX_DRAW_BUFFERS; ++i)
        fb->addAttachment(ATTACHMENT_COLOR0 + i, target(8, 8, PF_RGBA8));
    fb->addAttachment(ATTACHMENT_DEPTH_STENCIL, target(8, 8, PF_DEPTH24_STENCIL8));
    ASSERT_TRUE(fb->create());
    ASSERT_EQ(fb->getNumDrawBuffers(), MAX_DRAW_BUFFERS);
    fb->bind();
    for (int i = 0; i < MAX_DRAW_BUFFERS; ++i) {
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER0 + static_cast<GLenum>(i), &drawBuffer);
        EXPECT_EQ(drawBuffer, static_cast<GLint>(GL_COLOR_ATTACHMENT0 + i)) << "draw buffer " << i;
    }
    glViewport(0, 0, 8, 8);
    // Output i writes i / 8 to red, for example 0.375 for output 3. Neighbours differ by 0.125,
    // far more than kTolerance, so swapped attachments show up.
    std::string source = "#version 330 core\n";
    for (int i = 0; i < MAX_DRAW_BUFFERS; ++i)
        source += "layout(location = " + std::to_string(i) + ") out vec4 out" + std::to_string(i) + ";\n";
    source += "void main()\n{\n";
    for (int i = 0; i < MAX_DRAW_BUFFERS; ++i)
        source += "    out" + std::to_string(i) + " = vec4(" + std::to_string(i) + ".0 / 8.0, 0.0, 1.0, 1.0);\n";
    source += "}\n";
    drawFragmentShader(source);
    fb->unbind();
    for (int i = 0; i < MAX_DRAW_BUFFERS; ++i) {
        Rgba got = pixelOf(*fb, i, 4, 4);
        EXPECT_TRUE(near(got, {i / 8.0f, 0, 1, 1}, kTolerance))
            << "attachment " << i << " pixel (4, 4) got " << describe(got);
    }
}

TEST_F(FramebufferTest, CubeAndVolumeAttachmentsRenderIntoTheChosenLayer)
{
    // Layer 1 of a cube is the +Y face (layers run +X, +Y, +Z, -X, -Y, -Z); layer 1 of a
    // volume is its second slice.
    RefPtr<TextureCube> cube(new TextureCube);
    ASSERT_TRUE(cube->create(4, 4, PF_RGBA8));
    // 4 x 4 pixels of 4 bytes for one face. Each face starts at zero, so green can come only from
    // the clear below.
    std::vector<uint8_t> black(4 * 4 * 4, 0);
    cube->bind();
    for (int face = 0; face < CUBE_FACE_COUNT; ++face)
        cube->uploadData(face, black.data());
    cube->unbind();
    RefPtr<Texture3D> volume(new Texture3D);
    ASSERT_TRUE(volume->create(4, 4, 2, PF_RGBA8));
    volume->bind();
    volume->uploadData(std::vector<uint8_t>(4 * 4 * 2 * 4, 0).data());
    volume->unbind();

    // Both textures are held as the base type, so one loop body covers the two kinds. The last
    // argument of addAttachment() picks layer 1.
    for (RefPtr<Texture> texture : {RefPtr<Texture>(cube), RefPtr<Texture>(volume)}) {
        RefPtr<Framebuffer> fb(new Framebuffer);
        fb->addAttachment(ATTACHMENT_COLOR0, texture, 0, 1);
        ASSERT_TRUE(fb->create());
        fb->bind();
        glViewport(0, 0, 4, 4);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        fb->unbind();
    }

    cube->bind();
    // GL numbers cube faces +X, -X, +Y, -Y, +Z, -Z. If layer 1 were passed on as a GL face number,
    // -X would turn green and the +Y probe would read zero.
    std::vector<Rgba> faces = probeTexture("samplerCube", "texture(tex, kDirections[i])", 3,
                                           "const vec3 kDirections[3] = vec3[3](vec3(0, 1, 0), vec3(1, 0, 0),"
                                           " vec3(0, -1, 0));");
    cube->unbind();
    EXPECT_TRUE(near(faces[0], {0, 1, 0, 1}, kTolerance)) << "+Y " << describe(faces[0]);
    EXPECT_TRUE(near(faces[1], {0, 0, 0, 0}, kTolerance)) << "+X " << describe(faces[1]);
    EXPECT_TRUE(near(faces[2], {0, 0, 0, 0}, kTolerance)) << "-Y " << describe(faces[2]);

    volume->bind();
    // texelFetch addresses whole texels, so filtering cannot mix the two slices.
    std::vector<Rgba> slices = probeTexture("sampler3D", "texelFetch(tex, ivec3(1, 1, i), 0)", 2);
    volume->unbind();
    EXPECT_TRUE(near(slices[0], {0, 0, 0, 0}, kTolerance)) << "slice 0 " << describe(slices[0]);
    EXPECT_TRUE(near(slices[1], {0, 1, 0, 1}, kTolerance)) << "slice 1 " << describe(slices[1]);
}

TEST_F(FramebufferTest, RenderBufferServesAsDepthStencil)
{
    RefPtr<RenderBuffer> depth(new RenderBuffer);
    ASSERT_TRUE(depth->create());
    RefPtr<Framebuffer> fb(new Framebuffer);
    // The colour texture takes the render buffer's fixed size, so both attachments have the same
    // dimensions.
    fb->addAttachment(ATTACHMENT_COLOR0, target(RenderBuffer::SIZE, RenderBuffer::SIZE, PF_RGBA8));
    fb->addAttachment(ATTACHMENT_DEPTH_STENCIL, depth);
    ASSERT_TRUE(fb->create());
    fb->bind();
    glViewport(0, 0, 16, 16);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    drawFullScreen({1, 0, 0, 1}, -0.5f);
    // Blue is drawn last and would replace red if the render buffer did not keep the depth of the
    // first draw.
    drawFullScreen({0, 0, 1, 1}, 0.0f); // behind: rejected by the render buffer's depth
    glDisable(GL_DEPTH_TEST);
    fb->unbind();
    Rgba got = pixelOf(*fb, 0, 8, 8);
    EXPECT_TRUE(near(got, {1, 0, 0, 1}, kTolerance)) << "pixel (8, 8) expected red, got " << describe(got);
}

TEST_F(FramebufferTest, DestroyDeletesTheObjectAndReleasesTheAttachments)
{
    RefPtr<Texture2D> colour = target(4, 4, PF_RGBA8);
    RefPtr<Framebuffer> fb(new Framebuffer);
    fb->addAttachment(ATTACHMENT_COLOR0, colour);
    // One reference is held by the local pointer, the other by the attachment slot.
    EXPECT_EQ(colour->referenceCount(), 2);
    ASSERT_TRUE(fb->create());
    // Saved because getID() returns 0 after destroy(), and the old name is needed to ask GL
    // whether the object is gone.
    GLuint id = fb->getID();
    EXPECT_TRUE(glIsFramebuffer(id));
    fb->destroy();
    EXPECT_FALSE(glIsFramebuffer(id));
    EXPECT_EQ(fb->getID(), 0u);
    EXPECT_EQ(colour->referenceCount(), 1);
}

TEST_F(FramebufferTest, BrokenPreconditionsStop)
{
    EXPECT_ASSERTION(
        {
            RefPtr<Framebuffer> fb(new Framebuffer);
            static_cast<void>(fb->create());
        },
        "m_numDrawBuffers > 0 || numDepthStencilBuffers > 0");
    // A null texture is refused when it is attached, before create() is reached.
    EXPECT_ASSERTION(
        {
            RefPtr<Framebuffer> fb(new Framebuffer);
            fb->addAttachment(ATTACHMENT_COLOR0, nullptr);
        },
        "texture != 0");
    // Without create() the id is still 0, which in GL names the default framebuffer; the assertion
    // stops the bind before it could select that one.
    EXPECT_ASSERTION(
        {
            RefPtr<Framebuffer> fb(new Framebuffer);
            fb->bind();
        },
        "0 != m_ID");
}
