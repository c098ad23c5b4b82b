/*
 * Checks that binding an object GL already holds is skipped, that the record behind this lets go
 * of deleted objects, and that frames drawn this way still show the right colours. The first test
 * runs a table of bind cases, compares the counts of issued and filtered calls, then asks GL what
 * it holds. The second drops the last reference to bound objects and compares GLBindings with GL.
 * The third draws whole frames through the device with its audit on, where a wrongly skipped bind
 * would show as a wrong colour.
 */
#include "DeviceFixture.h"

#include "rend/GLBindings.h"
#include "rend/IndexBuffer.h"
#include "rend/PrimitiveType.h"
#include "rend/UniformBuffer.h"
#include "rend/VertexArrayObject.h"
#include "rend/VertexBuffer.h"

#include <functional>

namespace {

// One row of the bind table. The object is made only when the loop calls make, so each case begins
// with its own new object and nothing is created for the later rows yet.
struct BindCase
{
    const char* name;
    // The counter the loop reads for this case. Vertex array binds are counted under CALL_BUFFER,
    // as the buffer binds are.
    DeviceCall kind;
    // Makes the object and returns its bind (run twice) and a check that GL holds it.
    std::function<std::pair<std::function<void()>, std::function<bool()>>()> make;
};

// Asks GL directly, so the answer doesn't depend on what GLBindings has recorded. Starting from 0
// makes a query that fails read as "no object bound".
GLint glInteger(GLenum parameter)
{
    GLint value = 0;
    glGetIntegerv(parameter, &value);
    return value;
}

} // namespace

TEST_F(DeviceTest, BindingTheSameObjectTwiceReachesGLOnce)
{
    // Both functions of a pair capture the RefPtr by value, so the object outlives make and stays
    // alive until the loop's copies of them go at the end of the iteration.
    const BindCase cases[] = {
        {"texture on a unit", CALL_TEXTURE,
         [] {
             RefPtr<Texture2D> t(new Texture2D);
             EXPECT_TRUE(t->create(2, 2, PF_RGBA8));
             return std::pair{std::function<void()>([t] { t->bindToUnit(5); }), std::function<bool()>([t] {
                                  // GL answers GL_TEXTURE_BINDING_2D for the active unit only, so
                                  // unit 5 must be selected before the query.
                                  glActiveTexture(GL_TEXTURE5);
                                  return glInteger(GL_TEXTURE_BINDING_2D) == GLint(t->getID());
                              })};
         }},
        {"array buffer", CALL_BUFFER,
         [] {
             RefPtr<VertexBuffer> b(new VertexBuffer);
             EXPECT_TRUE(b->create());
             return std::pair{std::function<void()>([b] { b->bind(); }), std::function<bool()>([b] {
                                  return glInteger(GL_ARRAY_BUFFER_BINDING) == GLint(b->getID());
                              })};
         }},
        {"element array buffer", CALL_BUFFER,
         [] {
             RefPtr<IndexBuffer> b(new IndexBuffer);
             EXPECT_TRUE(b->create());
             return std::pair{std::function<void()>([b] { b->bind(); }), std::function<bool()>([b] {
                                  return glInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING) == GLint(b->getID());
                              })};
         }},
        {"uniform block range", CALL_BUFFER,
         [] {
             RefPtr<UniformBuffer> u(new UniformBuffer);
             u->setBlockSize(64);
             u->setBlockCount(2);
             // The order matters: the buffer is created, then bound, then given storage, and &&
             // stops at the first failure. All of it happens in make, before the counts are read.
             EXPECT_TRUE(u->create() && u->bind() && u->allocate(BufferObject::USAGE_DYNAMIC_DRAW));
             u->setCurrentBlock(1);
             // The argument is the binding point, not the block: block 1 is chosen above, and the
             // check looks at point 2.
             return std::pair{std::function<void()>([u] { u->bindBlock(2); }), std::function<bool()>([u] {
                                  GLint id = 0;
                                  // The indexed query is needed because bind() in the setup
                                  // already put this buffer on the plain GL_UNIFORM_BUFFER target.
                                  // Only the buffer's name is compared, not the offset of the
                                  // range.
                                  glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &id);
                                  return id == GLint(u->getID());
                              })};
         }},
        {"vertex array", CALL_BUFFER,
         [] {
             RefPtr<VertexArrayObject> v(new VertexArrayObject);
             EXPECT_TRUE(v->create());
             return std::pair{std::function<void()>([v] { v->bind(); }), std::function<bool()>([v] {
                                  // The binding is read before unbind() clears it. Unbinding
                                  // matters because the element array binding belongs to the bound
                                  // vertex array, so one left bound would take in later index
                                  // buffer binds.
                                  const bool bound = glInteger(GL_VERTEX_ARRAY_BINDING) == GLint(v->getID());
                                  v->unbind();
                                  return bound;
                              })};
         }},
        {"draw framebuffer", CALL_FRAMEBUFFER,
         [] {
             RefPtr<Framebuffer> fb = colourTarget(4, 4);
             return std::pair{std::function<void()>([fb] { fb->bind(); }), std::function<bool()>([fb] {
                                  const bool bound = glInteger(GL_DRAW_FRAMEBUFFER_BINDING) == GLint(fb->getID());
                                  fb->unbind();
                                  return bound;
                              })};
         }},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto [bind, held] = c.make();
        // Both counts are taken after make, so the calls spent on creating and filling the object
        // are left out of the differences below.
        const uint32_t before = issued(c.kind);
        const uint32_t filteredBefore = filtered(c.kind);
        bind();
        // One bind may cost several GL calls, for example selecting a unit and then binding the
        // texture, so the first bind is only required to issue at least one.
        const uint32_t once = issued(c.kind) - before;
        bind();
        EXPECT_GE(once, 1u);
        // The total over both binds must equal that of the first alone. If the first issued 2
        // calls, the difference is still 2 here.
        EXPECT_EQ(issued(c.kind) - before, once) << "the second bind reached GL";
        // The first bind of a new object must not be filtered and the second must be, which makes
        // one over the pair.
        EXPECT_EQ(filtered(c.kind) - filteredBefore, 1u);
        EXPECT_TRUE(held()) << "GL does not hold the object";
    }
    // The texture case selected unit 5 with a raw call that GLBindings did not see. Unit 0 is put
    // back and the record dropped, so later binds don't rely on outdated entries.
    glActiveTexture(GL_TEXTURE0);
    GLBindings::forget();
}

TEST_F(DeviceTest, DeletingABoundObjectDropsItFromTheRecord)
{
    // GL unbinds a deleted object and may hand its name to the next one made: a record that
    // kept the name would take that new object for bound and skip its bind.
    RefPtr<Texture2D> texture(new Texture2D);
    ASSERT_TRUE(texture->create(2, 2, PF_RGBA8));
    texture->bindToUnit(2);
    // This was the only reference held here, so the texture is deleted while it is still bound to
    // unit 2.
    texture = nullptr;
    EXPECT_EQ(GLBindings::boundTexture(2, GL_TEXTURE_2D), 0u);
    // No unit is selected first, so this reads the unit left active by the bind and the deletion.
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0) << "GL unbinds a deleted texture";

    RefPtr<VertexBuffer> buffer(new VertexBuffer);
    ASSERT_TRUE(buffer->create());
    buffer->bind();
    RefPtr<IndexBuffer> indices(new IndexBuffer);
    ASSERT_TRUE(indices->create());
    indices->bind();
    RefPtr<UniformBuffer> uniforms(new UniformBuffer);
    uniforms->setBlockSize(16);
    uniforms->setBlockCount(1);
    ASSERT_TRUE(uniforms->create() && uniforms->bind() && uniforms->allocate(BufferObject::USAGE_DYNAMIC_DRAW));
    // Puts the buffer on indexed point 1 as well as on the plain target. GL keeps the two apart,
    // so both are checked after the deletion.
    uniforms->bindBlock(1);
    buffer = nullptr;
    indices = nullptr;
    uniforms = nullptr;
    EXPECT_EQ(GLBindings::boundBuffer(GL_ARRAY_BUFFER), 0u);
    EXPECT_EQ(GLBindings::boundBuffer(GL_ELEMENT_ARRAY_BUFFER), 0u);
    EXPECT_EQ(GLBindings::boundBuffer(GL_UNIFORM_BUFFER), 0u);
    EXPECT_EQ(getInteger(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(getIntegerAt(GL_UNIFORM_BUFFER_BINDING, 1), 0);

    RefPtr<Framebuffer> target = colourTarget(4, 4);
    // The target goes through the device and is replaced by nullptr before it is bound directly.
    // It is then no longer the device's current framebuffer when the last line drops it, yet GL
    // still has it bound.
    m_device->setFramebuffer(target);
    m_device->setFramebuffer(nullptr);
    target->bind();
    target = nullptr;
    EXPECT_EQ(GLBindings::boundDrawFramebuffer(), 0u);
    EXPECT_EQ(getInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);

    // Where the driver does hand the name out again, the new object's bind must reach GL.
    RefPtr<Texture2D> first(new Texture2D);
    ASSERT_TRUE(first->create(2, 2, PF_RGBA8));
    first->bindToUnit(2);
    // Kept only for the failure text. A driver need not reuse the name, so the check below asks
    // that the second texture is bound, which must hold either way.
    const GLuint name = first->getID();
    first = nullptr;
    RefPtr<Texture2D> second(new Texture2D);
    ASSERT_TRUE(second->create(2, 2, PF_RGBA8));
    second->bindToUnit(2);
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), GLint(second->getID())) << "first name " << name;
    glActiveTexture(GL_TEXTURE0);
    GLBindings::forget();
}

TEST_F(DeviceTest, FramesDrawnWithFilteredBindsReadBackRightAndTheAuditFindsNothingRedundant)
{
    // Two targets drawn alternately with two textures over three frames: every frame after
    // the first binds only what GL holds already, and every frame must still show its colours.
    RefPtr<Program> program = compiledProgram("test/sampled", kFullScreenVertex,
                                              "#version 330 core\nuniform sampler2D tex;\nout vec4 c;\n"
                                              "void main() { c = texture(tex, vec2(0.5)); }\n");
    // Makes a texture of a single texel, so the shader's sample at the centre returns exactly this
    // colour.
    auto solid = [](uint8_t red, uint8_t green) {
        const uint8_t pixel[4] = {red, green, 0, 255};
        RefPtr<Texture2D> t(new Texture2D);
        EXPECT_TRUE(t->create(1, 1, PF_RGBA8));
        t->bind();
        t->uploadData(pixel);
        return t;
    };
    RefPtr<Texture2D> red = solid(255, 0), green = solid(0, 255);
    RefPtr<Framebuffer> targets[2] = {colourTarget(4, 4), colourTarget(8, 8)};
    // Red and green take turns on this one unit. If the change of texture were skipped, a target
    // would show the other one's colour.
    const int unit = program->getSampler("tex").unit;
    m_device->setAudit(true);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        m_device->resetDevice();
        for (int i = 0; i < 2; ++i) {
            m_device->setFramebuffer(targets[i]);
            m_device->setProgram(program);
            // A new set for each draw means that no bind can be saved just by comparing set
            // pointers.
            RefPtr<SamplerSet> set(new SamplerSet);
            set->addSampler(i == 0 ? red : green, unit);
            m_device->setSamplerSet(set);
            m_device->drawArrays(PT_TRIANGLES, 0, 3);
        }
        m_device->setFramebuffer(nullptr);
        EXPECT_TRUE(near(readTarget(*targets[0], 1, 1, 1, 1)[0], {1, 0, 0, 1}, 0.01f));
        // Pixel (5, 5) lies outside a 4 by 4 area, so a viewport left over from the smaller target
        // would miss it.
        EXPECT_TRUE(near(readTarget(*targets[1], 5, 5, 1, 1)[0], {0, 1, 0, 1}, 0.01f));
        const DeviceCounters& counters = m_device->getFrameCounters();
        for (int k = 0; k < DEVICE_CALL_COUNT; ++k)
            EXPECT_EQ(counters.redundant[k], 0u) << "call kind " << k;
        EXPECT_EQ(counters.stale, 0u);
        // The first frame may have to bind the program. After that GL still holds it, so the two
        // setProgram calls of a frame must issue nothing.
        if (frame > 0) {
            EXPECT_EQ(counters.issued[CALL_PROGRAM], 0u) << "the program GL held was bound again";
        }
    }
    m_device->setAudit(false);
}
