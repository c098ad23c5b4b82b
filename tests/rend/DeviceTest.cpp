/*
 * Drives the rendering device against a live OpenGL context and checks it from three sides: the
 * state GL reports, the pixels a target holds after drawing, and the device's counters of issued
 * and filtered calls. The helpers supply matrices with known values, a shader that turns each
 * matrix into one pixel, and a quad whose two triangles show which part of an index range was
 * drawn. Rendering tests go from target to program, matrices, buffers, draw and read-back. The
 * program has to be current before a vertex buffer is set, since the device asserts on it.
 * Counters are compared within one frame, and resetDevice() starts them afresh.
 */
#include "DeviceFixture.h"
#include "ExpectAssertion.h"

#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Distinct, non-symmetric values per id, so a transposed or misplaced upload shows.
Mat4 testMatrix4(int id)
{
    Mat4 m;
    // For id 0, element 1 is 0.1 + 0.03 - 0.2 = -0.07 and its mirror, element 4, is 0.1 + 0.12 -
    // 0.2 = 0.02. The next id adds 0.1 to each element.
    for (int j = 0; j < 16; ++j)
        m.m[j] = 0.1f * static_cast<float>(id + 1) + 0.03f * static_cast<float>(j) - 0.2f * static_cast<float>(j % 3);
    return m;
}

Mat3 testMatrix3(int id)
{
    Mat3 m;
    // For id 10, element 1 is 0.5 - 0.07 + 0.3 = 0.73 and its mirror, element 3, is 0.5 - 0.21 +
    // 0.3 = 0.59.
    for (int j = 0; j < 9; ++j)
        m.m[j] = 0.05f * static_cast<float>(id) - 0.07f * static_cast<float>(j) + 0.3f * static_cast<float>(j % 2);
    return m;
}

// Fragment i shows standard matrix i applied to one fixed vector.
std::string matrixFragmentSource()
{
    std::string s = "#version 330 core\nout vec4 c;\n";
    // Ids from SM_FIRST_MAT3 upwards are 3x3. The same split decides the type here, the product in
    // main() and the expected value in the test, so the three have to change together.
    for (int id = 0; id < SM_MAX_MATRICES; ++id)
        s += std::string("uniform ") + (id < SM_FIRST_MAT3 ? "mat4 " : "mat3 ") + getStandardMatrixName(id) + ";\n";
    // gl_FragCoord.x is 0.5 at the centre of the first column, so the conversion to int gives
    // column 0 for matrix 0.
    s += "void main()\n{\n    int i = int(gl_FragCoord.x);\n    vec4 v = vec4(0.25, -0.5, 0.75, 1.0);\n    c = "
         "vec4(0.0);\n";
    // Each matrix is used in a branch of its own, which keeps its uniform active; a GLSL linker
    // may drop a uniform that is declared but not used, and its bit would then be absent from the
    // program's matrix mask.
    for (int id = 0; id < SM_MAX_MATRICES; ++id)
        s += "    if (i == " + std::to_string(id) + ") c = " +
             (id < SM_FIRST_MAT3 ? std::string(getStandardMatrixName(id)) + " * v;\n"
                                 : "vec4(" + std::string(getStandardMatrixName(id)) + " * v.xyz, 0.0);\n");
    return s + "}\n";
}

// Each instance is moved one unit to the right before the matrix applies. With the identity
// matrix, instance 1 of a shape spanning x from -1 to 0 lands on 0 to 1, the right half.
const char* kColouredVertex = R"(#version 330 core
in vec3 POSITION;
in vec4 COLOR;
uniform mat4 ModelViewProjectionMatrix;
out vec4 vColor;
void main()
{
    vColor = COLOR;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION + vec3(float(gl_InstanceID), 0.0, 0.0), 1.0);
}
)";

const char* kColouredFragment = R"(#version 330 core
in vec4 vColor;
out vec4 c;
void main() { c = vColor; }
)";

// The left half of clip space as two triangles: (0, 1, 2) its lower right, (0, 2, 3) its upper left.
// Each vertex: POSITION (3 floats), NORMAL (3 floats, which the program does not read), COLOR (4 floats).
RefPtr<VertexBuffer> leftHalfQuad()
{
    // All corners are opaque red, so covered() can tell the quad from a black clear by the red
    // channel alone.
    const float v[4][10] = {
        {-1, -1, 0, 0, 0, 1, 1, 0, 0, 1},
        {0, -1, 0, 0, 0, 1, 1, 0, 0, 1},
        {0, 1, 0, 0, 0, 1, 1, 0, 0, 1},
        {-1, 1, 0, 0, 0, 1, 1, 0, 0, 1},
    };
    RefPtr<VertexBuffer> buffer(new VertexBuffer);
    // Offsets and stride are in bytes: POSITION at 0, NORMAL at 12, COLOR at 24, and 40 from one
    // vertex to the next.
    buffer->setStride(10 * sizeof(float));
    buffer->addAttribute(VS_POSITION, 0, 3);
    // VertexInputsFollowTheProgramsDeclarations depends on this entry: it checks that an attribute
    // without a matching program input is skipped.
    buffer->addAttribute(VS_NORMAL, 3 * sizeof(float), 3);
    buffer->addAttribute(VS_COLOR, 6 * sizeof(float), 4);
    // EXPECT rather than ASSERT, because the fatal form can be used only in functions returning
    // void; after a failure the buffer is still returned and the test goes on.
    EXPECT_TRUE(buffer->create());
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(v), v);
    buffer->unbind();
    return buffer;
}

RefPtr<IndexBuffer> quadIndices(int indexSize)
{
    // Both arrays hold the same indices. Entry 3, where the second triangle begins, lies at byte 6
    // in the 16-bit form and at byte 12 in the 32-bit form, so a range draw has to scale its start
    // by the index size.
    const uint16_t shorts[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t ints[6] = {0, 1, 2, 0, 2, 3};
    RefPtr<IndexBuffer> buffer(new IndexBuffer);
    buffer->setIndexSize(indexSize);
    EXPECT_TRUE(buffer->create());
    buffer->bind();
    // Any size other than 2 takes the 32-bit data, so callers pass 2 or 4.
    if (indexSize == 2)
        buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(shorts), shorts);
    else
        buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(ints), ints);
    buffer->unbind();
    return buffer;
}

bool covered(const std::vector<Rgba>& pixels, int width, int x, int y)
{
    // Rows are packed without gaps and row 0 is the bottom one: pixel (24, 16) of a 32-wide image
    // is element 16 * 32 + 24 = 536.
    return pixels[static_cast<size_t>(y * width + x)][0] > 0.5f;
}

} // namespace

// The checks query GL itself, so a device that updated its own record without sending the call
// would fail. Width and height differ, which makes a swap visible.
TEST_F(DeviceTest, FramebufferSetsViewportAndScissorAndTheBackBufferRestoresThem)
{
    RefPtr<Framebuffer> fb = colourTarget(16, 8);
    m_device->setFramebuffer(fb);
    EXPECT_EQ(static_cast<GLuint>(getInteger(GL_DRAW_FRAMEBUFFER_BINDING)), fb->getID());
    EXPECT_EQ(getIntegers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 16, 8}));
    EXPECT_EQ(getIntegers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 16, 8}));
    EXPECT_EQ(getInteger(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);

    m_device->setBackbuffer(40, 30);
    EXPECT_FALSE(m_device->getFramebuffer());
    EXPECT_EQ(getInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInteger(GL_DRAW_BUFFER), GL_BACK);
    EXPECT_EQ(getIntegers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 40, 30}));
    EXPECT_EQ(getIntegers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 40, 30}));

    // Already on the back buffer: nothing is sent.
    const DeviceCounters before = m_device->getFrameCounters();
    // The new size is dropped along with the call: while the back buffer is current, another
    // setBackbuffer() does not resize the viewport.
    m_device->setBackbuffer(64, 64);
    EXPECT_EQ(m_device->getFrameCounters().issued, before.issued);
    EXPECT_EQ(getIntegers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 40, 30}));

    // Null after a framebuffer unbinds it and keeps its viewport.
    m_device->setFramebuffer(fb);
    m_device->setFramebuffer(nullptr);
    EXPECT_EQ(getInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getIntegers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 16, 8}));
    // The local pointer holds the one remaining reference, so the device has let go of the
    // framebuffer it unbound.
    EXPECT_EQ(fb->referenceCount(), 1);
}

TEST_F(DeviceTest, ClearsReachTheCurrentTarget)
{
    RefPtr<Texture2D> colour(new Texture2D);
    ASSERT_TRUE(colour->create(8, 8, PF_RGBA8));
    RefPtr<Texture2D> depth(new Texture2D);
    ASSERT_TRUE(depth->create(8, 8, PF_DEPTH24_STENCIL8));
    RefPtr<Framebuffer> fb(new Framebuffer);
    fb->addAttachment(ATTACHMENT_COLOR0, colour);
    fb->addAttachment(ATTACHMENT_DEPTH_STENCIL, depth);
    fb->setSize(8, 8);
    ASSERT_TRUE(fb->create());
    m_device->setFramebuffer(fb);

    // Reads the single pixel (4, 4) afresh at each call, so the same lambda serves after every
    // colour clear.
    auto readColour = [&] { return readTarget(*fb, 4, 4, 1, 1)[0]; };
    m_device->setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_device->clear(CLEAR_COLOR);
    EXPECT_TRUE(near(readColour(), {0, 1, 0, 1}, 0.01f)) << describe(readColour());

    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // This clear takes its value as an argument. The green set through setClearColor() is still in
    // place, so reading back rgba shows that the argument was used.
    m_device->clearColorBuffer(0, rgba);
    EXPECT_TRUE(near(readColour(), {0.25f, 0.5f, 0.75f, 1}, 0.01f)) << describe(readColour());

    // Stencil is first filled with 7, so the 0 read further down can come only from
    // clearDepthStencilBuffer().
    m_device->setClearStencil(7);
    m_device->clear(CLEAR_ALL);
    m_device->clearDepthStencilBuffer(0.5f);
    // glReadPixels takes its data from the read binding, which is separate from the draw binding.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->getID());
    // Neither start value is an expected result, so a read that wrote nothing would not pass.
    float depthValue = -1.0f;
    GLubyte stencilValue = 99;
    glReadPixels(4, 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthValue);
    glReadPixels(4, 4, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencilValue);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_NEAR(depthValue, 0.5f, 1e-5f);
    EXPECT_EQ(stencilValue, 0) << "the depth-stencil clear always zeroes stencil";
    m_device->setClearStencil(0);
    m_device->setClearColor(0, 0, 0, 0);
    // Two clear() calls plus one clearColorBuffer() and one clearDepthStencilBuffer() make four;
    // setting the clear values does not count as a clear.
    EXPECT_EQ(issued(CALL_CLEAR), 4u);
}

TEST_F(DeviceTest, StandardMatricesReachTheProgramRowMajorAsUploaded)
{
    RefPtr<Program> program = compiledProgram("test/matrices", kFullScreenVertex, matrixFragmentSource());
    // For n matrices the expected mask has the n lowest bits set, one for each standard matrix the
    // program declares.
    ASSERT_EQ(program->getMatrixMask(), (1u << SM_MAX_MATRICES) - 1);
    // One column per matrix. The float format keeps values outside 0 to 1 and resolves kTolerance,
    // which is far finer than an 8-bit step of about 0.004.
    RefPtr<Framebuffer> fb = colourTarget(SM_MAX_MATRICES, 1, PF_RGBA32F);
    m_device->setFramebuffer(fb);
    // Negative products must survive the float read-back.
    RasterizerState unclamped;
    unclamped.clampReadColor = false;
    m_device->setRasterizerState(unclamped);

    // Per-frame matrices are stored before any program is current and delivered by setProgram.
    const int perFrame[] = {SM_PROJECTION, SM_PROJECTION_INVERSE, SM_VIEW, SM_VIEW_INVERSE, SM_TEXTURE, SM_VIEW_NORMAL};
    for (int id : perFrame) {
        // The overload chosen has to match the uniform's size, and SM_VIEW_NORMAL is the one 3x3
        // matrix in this list.
        if (id < SM_FIRST_MAT3)
            m_device->setMatrix(id, testMatrix4(id));
        else
            m_device->setMatrix(id, testMatrix3(id));
    }
    EXPECT_EQ(issued(CALL_UNIFORM), 0u);
    m_device->setProgram(program);
    // One upload for each of the six stored matrices, all made by the bind.
    EXPECT_EQ(issued(CALL_UNIFORM), 6u);
    // Per-draw matrices go up as they are set.
    for (int id :
         {SM_MODEL_VIEW, SM_MODEL_VIEW_INVERSE, SM_MODEL_VIEW_PROJECTION, SM_MODEL_VIEW_PROJECTION_INVERSE, SM_WORLD})
        m_device->setMatrix(id, testMatrix4(id));
    for (int id : {SM_NORMAL, SM_NORMAL_INVERSE, SM_WORLD_NORMAL})
        m_device->setMatrix(id, testMatrix3(id));
    // The count goes on from the six above: five 4x4 and three 3x3 matrices, each sent at once,
    // give 14.
    EXPECT_EQ(issued(CALL_UNIFORM), 14u);
    m_device->drawArrays(PT_TRIANGLES, 0, 3);

    std::vector<Rgba> got = readTarget(*fb, 0, 0, SM_MAX_MATRICES, 1);
    // Has to stay equal to the vector v written into the fragment shader.
    const Vec4 v(0.25f, -0.5f, 0.75f, 1.0f);
    for (int id = 0; id < SM_MAX_MATRICES; ++id) {
        Rgba expected;
        if (id < SM_FIRST_MAT3) {
            // For id 0 the first row is 0.1, -0.07, -0.24, 0.19, so x = 0.025 + 0.035 - 0.18 +
            // 0.19 = 0.07. Had the matrix arrived transposed, the pixel would hold 0.43.
            Vec4 r = testMatrix4(id) * v;
            expected = {r.x, r.y, r.z, r.w};
        } else {
            Vec3 r = testMatrix3(id) * Vec3(v.x, v.y, v.z);
            expected = {r.x, r.y, r.z, 0};
        }
        EXPECT_TRUE(near(got[static_cast<size_t>(id)], expected, kTolerance))
            << getStandardMatrixName(id) << " (pixel " << id << ", 0): expected " << describe(expected) << ", got "
            << describe(got[static_cast<size_t>(id)]);
    }
}

TEST_F(DeviceTest, MatricesGoOnlyToProgramsThatDeclareThem)
{
    RefPtr<Program> program = compiledProgram("test/mvp_only", kColouredVertex, kColouredFragment);
    // A single bit: the program declares no other standard matrix.
    ASSERT_EQ(program->getMatrixMask(), 1u << SM_MODEL_VIEW_PROJECTION);
    m_device->setMatrix(SM_PROJECTION, testMatrix4(0));
    m_device->setProgram(program);
    m_device->setMatrix(SM_MODEL_VIEW, testMatrix4(2));
    m_device->setMatrix(SM_NORMAL, testMatrix3(10));
    // Covers both routes: SM_PROJECTION was stored before the bind and would have gone up in
    // setProgram(), the other two were set while the program was current.
    EXPECT_EQ(issued(CALL_UNIFORM), 0u);
    m_device->setMatrix(SM_MODEL_VIEW_PROJECTION, testMatrix4(4));
    EXPECT_EQ(issued(CALL_UNIFORM), 1u);
}

TEST_F(DeviceTest, RowMajorTranslationMovesGeometryToTheRight)
{
    RefPtr<Program> program = compiledProgram("test/coloured", kColouredVertex, kColouredFragment);
    RefPtr<Framebuffer> fb = colourTarget(32, 32);
    m_device->setFramebuffer(fb);
    m_device->clearColorBuffer(0, std::array<float, 4>{0, 0, 0, 1}.data());
    m_device->setProgram(program);
    m_device->setVertexBuffer(leftHalfQuad());
    m_device->setIndexBuffer(quadIndices(2));
    // Translation sits in elements 3, 7 and 11 of the row-major matrix.
    m_device->setMatrix(SM_MODEL_VIEW_PROJECTION, Mat4::translation(Vec3(1.0f, 0.0f, 0.0f)));
    m_device->drawElements(PT_TRIANGLES, 6);
    std::vector<Rgba> pixels = readTarget(*fb, 0, 0, 32, 32);
    // The quad moves from x -1..0 to 0..1, which is columns 16 to 31. With the matrix transposed,
    // the 1 would enter w instead: w = 1 + x, x / w stays at or below zero, and the quad would
    // remain on the left.
    EXPECT_FALSE(covered(pixels, 32, 8, 16)) << "pixel (8, 16): the quad should have left the left half";
    EXPECT_TRUE(covered(pixels, 32, 24, 16)) << "pixel (24, 16): the quad should cover the right half";
}

TEST_F(DeviceTest, VertexInputsFollowTheProgramsDeclarations)
{
    RefPtr<Program> program = compiledProgram("test/coloured", kColouredVertex, kColouredFragment);
    m_device->setProgram(program);
    RefPtr<VertexBuffer> quad = leftHalfQuad();
    // Taken after setProgram(), so the difference covers setVertexBuffer() alone.
    const uint32_t before = issued(CALL_BUFFER);
    m_device->setVertexBuffer(quad);
    // 1 + 2 * 2 = 5; sending NORMAL as well would make it 7.
    EXPECT_EQ(issued(CALL_BUFFER) - before, 5u) << "one bind, then pointer and enable for POSITION and COLOR only";

    // Asks GL about each attribute slot rather than trusting the device's record, and returns the
    // enabled ones in ascending order.
    auto enabledArrays = [] {
        std::vector<GLint> enabled;
        for (GLint i = 0; i < getInteger(GL_MAX_VERTEX_ATTRIBS); ++i) {
            GLint on = 0;
            glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
            if (on)
                enabled.push_back(i);
        }
        return enabled;
    };
    const GLint position = program->getAttribute(VS_POSITION).location;
    const GLint colour = program->getAttribute(VS_COLOR).location;
    // The shader gives no explicit locations, so the linker may place either input first; min and
    // max put them in the order enabledArrays() returns.
    std::vector<GLint> expected = {std::min(position, colour), std::max(position, colour)};
    EXPECT_EQ(enabledArrays(), expected) << "NORMAL, which the program lacks, stays off";
    GLint size = 0;
    glGetVertexAttribiv(static_cast<GLuint>(colour), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 4);

    // The same buffer again changes nothing GL holds.
    const uint32_t again = issued(CALL_BUFFER);
    m_device->setVertexBuffer(m_device->getVertexBuffer());
    EXPECT_EQ(issued(CALL_BUFFER), again);

    // The next program draws with the previous one's inputs switched off.
    m_device->setProgram(compiledProgram("test/plain", kFullScreenVertex, kColouredFragment));
    // The arrays are inspected after the draw, so the test does not depend on whether setProgram()
    // or the draw call switches them off.
    m_device->drawArrays(PT_TRIANGLES, 0, 3);
    EXPECT_EQ(enabledArrays(), std::vector<GLint>{});
}

TEST_F(DeviceTest, EveryDrawCallRendersItsRange)
{
    struct Case
    {
        const char* name;
        int indexSize;
        std::function<void(Device&)> draw;
        // Expected coverage of the three probe pixels: one in each triangle of the quad, and one
        // in the right half, which only a shifted instance reaches.
        bool lowerRight, upperLeft, rightHalf;
    };
    // The flags follow from the index list 0 1 2 0 2 3. The first three entries give the lower
    // right triangle, the three from entry 3 the upper left, and all six give both. The instanced
    // case draws the first three twice, the second time one unit to the right.
    const Case cases[] = {
        {"drawArrays of the first triangle", 2, [](Device& d) { d.drawArrays(PT_TRIANGLES, 0, 3); }, true, false,
         false},
        {"drawElements, 16-bit", 2, [](Device& d) { d.drawElements(PT_TRIANGLES, 6); }, true, true, false},
        {"drawElements, 32-bit", 4, [](Device& d) { d.drawElements(PT_TRIANGLES, 6); }, true, true, false},
        {"drawRangeElements from index 3, 16-bit", 2, [](Device& d) { d.drawRangeElements(PT_TRIANGLES, 0, 3, 3, 3); },
         false, true, false},
        {"drawRangeElements from index 3, 32-bit", 4, [](Device& d) { d.drawRangeElements(PT_TRIANGLES, 0, 3, 3, 3); },
         false, true, false},
        {"drawElementsInstanced, second instance shifted right", 4,
         [](Device& d) { d.drawElementsInstanced(PT_TRIANGLES, 3, 0, 2); }, true, false, true},
    };
    RefPtr<Program> program = compiledProgram("test/coloured", kColouredVertex, kColouredFragment);
    RefPtr<Framebuffer> fb = colourTarget(32, 32);
    RefPtr<VertexBuffer> vertices = leftHalfQuad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the counters afresh, which is why each case can expect exactly one draw.
        m_device->resetDevice();
        m_device->setFramebuffer(fb);
        m_device->clearColorBuffer(0, std::array<float, 4>{0, 0, 0, 1}.data());
        m_device->setProgram(program);
        m_device->setMatrix(SM_MODEL_VIEW_PROJECTION, Mat4::identity());
        m_device->setVertexBuffer(vertices);
        m_device->setIndexBuffer(quadIndices(c.indexSize));
        EXPECT_EQ(m_device->getIndexType(), c.indexSize == 2 ? GLenum(GL_UNSIGNED_SHORT) : GLenum(GL_UNSIGNED_INT));
        // Opened just before the draw, so what the setup logs is not held against the draw call.
        LogCapture log;
        c.draw(*m_device);
        EXPECT_EQ(issued(CALL_DRAW), 1u);
        EXPECT_EQ(log.text(), "");
        std::vector<Rgba> pixels = readTarget(*fb, 0, 0, 32, 32);
        // Pixel (12, 4) has its centre near (-0.22, -0.72). The quad's diagonal is at y = 0.56
        // there, so the pixel is in the lower right triangle. Pixel (4, 28), near (-0.72, 0.78),
        // is above the diagonal. Pixel (28, 4) is (12, 4) moved by 16 columns, the shift of one
        // instance.
        EXPECT_EQ(covered(pixels, 32, 12, 4), c.lowerRight) << "pixel (12, 4)";
        EXPECT_EQ(covered(pixels, 32, 4, 28), c.upperLeft) << "pixel (4, 28)";
        EXPECT_EQ(covered(pixels, 32, 28, 4), c.rightHalf) << "pixel (28, 4)";
        m_device->setFramebuffer(nullptr);
    }
}

// Each statement runs in a child process, so what it changes does not reach the next one. The text
// is compared with the logged expression, so renaming a variable used in one of these assertions
// means changing it here too.
TEST_F(DeviceTest, BrokenPreconditionsStop)
{
    EXPECT_ASSERTION(m_device->drawRangeElements(PT_TRIANGLES, 4, 3, 3, 0), "startIndex <= endIndex");
    EXPECT_ASSERTION(m_device->drawElementsInstanced(PT_TRIANGLES, 3, 0, 0), "numInstances > 0");
    EXPECT_ASSERTION(m_device->clearColorBuffer(0, std::array<float, 4>{}.data()), "m_framebuffer != 0");
    EXPECT_ASSERTION(m_device->clearDepthStencilBuffer(1.0f), "m_framebuffer != 0");
    EXPECT_ASSERTION(m_device->setBackbuffer(0, 10), "width > 0");
    EXPECT_ASSERTION(m_device->setBackbuffer(10, 0), "height > 0");
    // No program has been set on the device at this point, which is the condition under test.
    EXPECT_ASSERTION(m_device->setVertexBuffer(leftHalfQuad()), "m_program != 0");
    RefPtr<Program> program = compiledProgram("test/coloured", kColouredVertex, kColouredFragment);
    // The buffer has a stride but no attributes. The program is set inside the statement because
    // without one the m_program check would fail as well.
    EXPECT_ASSERTION(
        {
            RefPtr<VertexBuffer> empty(new VertexBuffer);
            empty->setStride(12);
            empty->create();
            m_device->setProgram(program);
            m_device->setVertexBuffer(empty);
        },
        "attrCount > 0");
}

// The device is the one owner of the current program: compiling another program does not
// unbind it, an unchanged program is not bound again, a setter on a program the device has
// not bound stops, and a stored matrix waits for the next bind.
TEST_F(DeviceTest, TheDeviceAlwaysKnowsTheBoundProgram)
{
    RefPtr<Program> first = compiledProgram("test/matrices", kFullScreenVertex, matrixFragmentSource());
    m_device->setProgram(first);
    EXPECT_EQ(issued(CALL_PROGRAM), 1u);
    RefPtr<Program> second = compiledProgram("test/coloured", kColouredVertex, kColouredFragment);
    EXPECT_TRUE(first->isBound()) << "compiling another program left the device's program unbound";
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(first->getID()));

    m_device->setProgram(first);
    EXPECT_EQ(issued(CALL_PROGRAM), 1u);
    // The repeated call is counted as filtered instead of issued.
    EXPECT_EQ(filtered(CALL_PROGRAM), 1u);

    // A stored matrix is not sent to the current program; the next bind of a program that
    // declares it sends it.
    const uint32_t uniformsBefore = issued(CALL_UNIFORM);
    m_device->storeMatrix(SM_TEXTURE, testMatrix4(SM_TEXTURE));
    EXPECT_EQ(issued(CALL_UNIFORM), uniformsBefore);
    std::vector<float> got(16);
    glGetUniformfv(first->getID(), first->getUniform("TextureMatrix").location, got.data());
    // GL sets uniforms to zero when a program is linked, so zero means that nothing has been
    // uploaded to this one yet.
    EXPECT_EQ(got[1], 0.0f) << "the stored matrix reached the program before its bind";
    // The detour through the second program is needed: setting the current program again is
    // filtered, as checked above, and would not deliver the matrix.
    m_device->setProgram(second);
    m_device->setProgram(first);
    glGetUniformfv(first->getID(), first->getUniform("TextureMatrix").location, got.data());
    // Entry 1 is column 0, row 1, which is m[4] in row-major storage: 0.1 * id + 0.02. Without the
    // transposition it would be m[1], 0.1 * id - 0.07.
    EXPECT_EQ(got[1], testMatrix4(SM_TEXTURE).m[4]) << "row-major upload: GL keeps column 0 first";

    EXPECT_FALSE(second->isBound());
    EXPECT_ASSERTION(second->setUniform4f("Colour", 1, 0, 0, 1), "isBound()");
}

// With pass timing on, the frame is cut wherever the target or the program changes, each
// piece named after its program and target size ("clear" when it drew nothing), in order.
TEST_F(DeviceTest, TimedPassesFollowTargetsAndProgramsInOrder)
{
    // Both programs have the same source, so only the program's identity and name can separate
    // their passes.
    RefPtr<Program> first = compiledProgram("test/first", kColouredVertex, kColouredFragment);
    RefPtr<Program> second = compiledProgram("test/second", kColouredVertex, kColouredFragment);
    RefPtr<Framebuffer> small = colourTarget(8, 8);
    RefPtr<Framebuffer> wide = colourTarget(16, 8);
    RefPtr<VertexBuffer> vertices = leftHalfQuad();
    // The program is set first because setVertexBuffer() asserts on a current one.
    auto draw = [&](const RefPtr<Program>& program) {
        m_device->setProgram(program);
        m_device->setVertexBuffer(vertices);
        m_device->drawArrays(PT_TRIANGLES, 0, 3);
    };

    // Switched on before the reset, so timing is already active when the frame starts.
    m_device->setPassTiming(true);
    m_device->resetDevice();
    m_device->setFramebuffer(small);
    m_device->clear(CLEAR_COLOR);
    draw(first);
    // Neither target nor program changes, so this draw joins the pass before it and adds no name
    // to the list.
    draw(first);
    draw(second);
    m_device->setFramebuffer(wide);
    draw(first);
    // Leaves the last target without drawing or clearing anything on the back buffer, so no 64x64
    // pass is expected.
    m_device->setBackbuffer(64, 64);
    m_device->finish();

    std::vector<std::string> names;
    for (const PassTime& pass : m_device->getFramePasses()) {
        names.push_back(pass.name);
        // Durations vary from run to run, so only their sign is checked.
        EXPECT_GE(pass.ms, 0.0) << pass.name;
    }
    // The processor's work up to the clear, the clear, the three programs' passes and the
    // processor's work after the last draw: a clear is timed apart from what comes before it.
    const std::vector<std::string> expected = {"processor",       "clear 8x8",       "test/first 8x8",
                                               "test/second 8x8", "test/first 16x8", "processor"};
    EXPECT_EQ(names, expected);

    // A new frame starts an empty list; off, nothing is timed.
    m_device->resetDevice();
    EXPECT_TRUE(m_device->getFramePasses().empty());
    m_device->setPassTiming(false);
    // The same kind of work as in the timed frame, so an empty list shows that timing is off and
    // not that there was nothing to time.
    m_device->setFramebuffer(small);
    draw(first);
    m_device->finish();
    EXPECT_TRUE(m_device->getFramePasses().empty());
    m_device->setFramebuffer(nullptr);
}
