/*
 * Draws with two textures bound through sampler sets and checks the resulting GL bindings, the
 * number of texture calls and the colour of a pixel. The fixture compiles a program with two
 * samplers and remembers the unit each one got. A SamplerSet, built by name through
 * SampleSetBuilder or by hand from units, is handed to the device and reaches GL only with a draw
 * whose program samples. Binding a single texture by name takes effect at once instead, and needs
 * the program set first.
 */
#include "DeviceFixture.h"
#include "ExpectAssertion.h"

#include "rend/PrimitiveType.h"
#include "rend/SampleSetBuilder.h"

namespace {

// Red of "first" in red, red of "second" in green, so swapped units show.
const char* kTwoSamplerFragment = R"(#version 330 core
uniform sampler2D first;
uniform sampler2D second;
out vec4 c;
void main() { c = vec4(texture(first, vec2(0.5)).r, texture(second, vec2(0.5)).r, 0.0, 1.0); }
)";

// A single texel makes the sampled colour the same at any coordinate. The texture is bound for the
// upload and unbound after it, so it does not linger on a unit and look like a binding made by the
// device.
RefPtr<Texture2D> solidRed(uint8_t red)
{
    const uint8_t pixel[4] = {red, 0, 0, 255};
    RefPtr<Texture2D> t(new Texture2D);
    EXPECT_TRUE(t->create(1, 1, PF_RGBA8));
    t->bind();
    t->uploadData(pixel);
    t->unbind();
    return t;
}

// GL reports the 2D binding of the active unit only, so the unit is switched for the query. It is
// switched back because tests count unit selections and check the active unit after calling this.
GLuint boundOnUnit(int unit)
{
    GLint previous = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    glActiveTexture(static_cast<GLenum>(previous));
    return static_cast<GLuint>(id);
}

class SamplerSetTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        m_program = compiledProgram("test/samplers", kFullScreenVertex, kTwoSamplerFragment);
        m_firstUnit = m_program->getSampler("first").unit;
        m_secondUnit = m_program->getSampler("second").unit;
        // The two reds lie far apart, about 0.25 and 0.75 once normalised, so swapped textures
        // miss the 0.01 tolerance by a wide margin.
        m_low = solidRed(64);
        m_high = solidRed(191);
        m_target = colourTarget(4, 4);
    }

    // Draws one full-screen pass with the current program and sampler bindings. The
    // target is made beforehand: creating a texture rebinds the active unit.
    Rgba render()
    {
        m_device->setFramebuffer(m_target);
        m_device->drawArrays(PT_TRIANGLES, 0, 3);
        m_device->setFramebuffer(nullptr);
        // The pass covers the whole 4x4 target, so one pixel stands for all. The target is
        // released before it is read.
        return readTarget(*m_target, 2, 2, 1, 1)[0];
    }

    RefPtr<Program> m_program;
    int m_firstUnit = -1;
    int m_secondUnit = -1;
    RefPtr<Texture2D> m_low;
    RefPtr<Texture2D> m_high;
    RefPtr<Framebuffer> m_target;
};

constexpr float k64 = 64.0f / 255.0f, k191 = 191.0f / 255.0f;

} // namespace

TEST_F(SamplerSetTest, EachTextureIsBoundToTheUnitItsSamplerGot)
{
    // If both samplers shared a unit, the second bind would replace the first and the checks below
    // would mean nothing.
    ASSERT_NE(m_firstUnit, m_secondUnit);
    SampleSetBuilder builder;
    builder.setProgram(m_program);
    builder.newSamplerSet();
    EXPECT_TRUE(builder.mapSampler("first", m_low));
    EXPECT_TRUE(builder.mapSampler("second", m_high));
    RefPtr<SamplerSet> set = builder.getSamplerSet();
    ASSERT_EQ(set->size(), 2u);
    EXPECT_EQ((*set)[0].texture, m_low);
    EXPECT_EQ((*set)[0].unit, m_firstUnit);
    EXPECT_EQ((*set)[1].texture, m_high);
    EXPECT_EQ((*set)[1].unit, m_secondUnit);

    m_device->setProgram(m_program);
    m_device->setSamplerSet(set);
    const uint32_t before = issued(CALL_TEXTURE);
    // Read before the draw because it decides the expected count. Two binds and the selection of
    // the second unit make 3 calls; the first unit adds a fourth unless it is active already.
    const bool firstUnitActive = getInteger(GL_ACTIVE_TEXTURE) == static_cast<GLint>(GL_TEXTURE0 + m_firstUnit);
    EXPECT_EQ(boundOnUnit(m_firstUnit), 0u) << "a set is bound by the draw that needs it";
    Rgba got = render();
    EXPECT_EQ(issued(CALL_TEXTURE) - before, firstUnitActive ? 3u : 4u)
        << "one bind per entry, a unit selection unless the unit is active already";
    EXPECT_EQ(boundOnUnit(m_firstUnit), m_low->getID());
    EXPECT_EQ(boundOnUnit(m_secondUnit), m_high->getID());
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0 + m_secondUnit)) << "entries bind in order";
    EXPECT_TRUE(near(got, {k64, k191, 0, 1}, 0.01f)) << "pixel (2, 2): " << describe(got);

    // The next frame binds the same set again: GL holds it already.
    m_device->resetDevice();
    m_device->setProgram(m_program);
    m_device->setSamplerSet(set);
    got = render();
    // Compared with 0 and not with an earlier count, because the counters start again at
    // resetDevice. The two filtered calls are the two binds, one per entry.
    EXPECT_EQ(issued(CALL_TEXTURE), 0u);
    EXPECT_EQ(filtered(CALL_TEXTURE), 2u);
    EXPECT_TRUE(near(got, {k64, k191, 0, 1}, 0.01f)) << "second frame, pixel (2, 2): " << describe(got);
}

TEST_F(SamplerSetTest, AProgramThatSamplesNothingLeavesTheSetUnbound)
{
    // A depth-only pass draws under the same sampler-set nodes as the colour pass.
    RefPtr<Program> depthOnly = compiledProgram("test/depth-only", kFullScreenVertex,
                                                "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    // Filled by hand with a unit from the fixture's program, since the depth-only program has no
    // sampler to map by name.
    RefPtr<SamplerSet> set(new SamplerSet);
    set->addSampler(m_low, m_firstUnit);
    m_device->setProgram(depthOnly);
    m_device->setSamplerSet(set);
    const uint32_t before = issued(CALL_TEXTURE);
    render();
    EXPECT_EQ(issued(CALL_TEXTURE), before);
    EXPECT_EQ(boundOnUnit(m_firstUnit), 0u);

    // The set still waits for the next program that samples.
    m_device->setProgram(m_program);
    render();
    EXPECT_EQ(boundOnUnit(m_firstUnit), m_low->getID());
}

TEST_F(SamplerSetTest, AMissingSamplerIsLoggedAndLeftOut)
{
    SampleSetBuilder builder;
    builder.setProgram(m_program);
    builder.newSamplerSet();
    // Exactly one line is expected, so the capture starts after the builder is set up.
    LogCapture log;
    EXPECT_FALSE(builder.mapSampler("absent", m_low));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"\ttest/samplers: missing texture sampler absent"});
    EXPECT_EQ(builder.getSamplerSet()->size(), 0u);
}

TEST_F(SamplerSetTest, TheSameNameTwiceBindsTheLaterTextureLast)
{
    SampleSetBuilder builder;
    builder.setProgram(m_program);
    builder.newSamplerSet();
    builder.mapSampler("first", m_low);
    builder.mapSampler("first", m_high);
    RefPtr<SamplerSet> set = builder.getSamplerSet();
    // The builder appends and does not replace, so both entries share one unit. Entries bind in
    // order, which leaves m_high there after the draw.
    ASSERT_EQ(set->size(), 2u);
    EXPECT_EQ((*set)[0].unit, (*set)[1].unit);
    m_device->setProgram(m_program);
    m_device->setSamplerSet(set);
    render();
    EXPECT_EQ(boundOnUnit(m_firstUnit), m_high->getID());
}

TEST_F(SamplerSetTest, TheBuilderHandsOutSetsOnlyWhileItHasAProgramAndASet)
{
    SampleSetBuilder builder;
    LogCapture log;
    // A set without a program is of no use for mapping, because the unit is looked up in the
    // program. The order that works is setProgram, newSamplerSet, then mapSampler.
    builder.newSamplerSet();
    EXPECT_FALSE(builder.mapSampler("first", m_low)) << "no program";
    builder.setProgram(m_program);
    EXPECT_FALSE(builder.getSamplerSet()) << "setProgram drops the set under construction";
    EXPECT_FALSE(builder.mapSampler("first", m_low)) << "no set";
    EXPECT_EQ(log.text(), "") << "neither case is logged";

    builder.newSamplerSet();
    builder.mapSampler("first", m_low);
    RefPtr<SamplerSet> handedOut = builder.getSamplerSet();
    // Starts a separate object, so the set already handed out keeps its one entry while the new
    // one receives "second".
    builder.newSamplerSet();
    builder.mapSampler("second", m_high);
    EXPECT_EQ(handedOut->size(), 1u) << "a set handed out is not changed by later mapping";
    EXPECT_EQ(builder.getSamplerSet()->size(), 1u);
    EXPECT_NE(builder.getSamplerSet(), handedOut);
}

TEST_F(SamplerSetTest, ANewSetUnbindsTheOldOne)
{
    RefPtr<SamplerSet> both(new SamplerSet);
    both->addSampler(m_low, m_firstUnit);
    both->addSampler(m_high, m_secondUnit);
    RefPtr<SamplerSet> secondOnly(new SamplerSet);
    secondOnly->addSampler(m_low, m_secondUnit);
    m_device->setProgram(m_program);
    m_device->setSamplerSet(both);
    render();
    // The new set has no entry for the first unit, so that unit must end up empty, while the
    // second simply changes texture.
    m_device->setSamplerSet(secondOnly);
    render();
    EXPECT_EQ(boundOnUnit(m_firstUnit), 0u);
    EXPECT_EQ(boundOnUnit(m_secondUnit), m_low->getID());
    // The one reference left is the local variable. It is counted after the second draw, when the
    // old set is no longer needed for unbinding.
    EXPECT_EQ(both->referenceCount(), 1) << "the device let the old set go";
}

TEST_F(SamplerSetTest, SetSamplerBindsOneTextureByName)
{
    m_device->setProgram(m_program);
    // Mapped in the opposite way to the fixture's usual pairing, so the expected pixel has the
    // high value in red and the low one in green.
    m_device->setSampler("second", m_low);
    m_device->setSampler("first", m_high);
    EXPECT_EQ(boundOnUnit(m_secondUnit), m_low->getID());
    EXPECT_EQ(boundOnUnit(m_firstUnit), m_high->getID());
    Rgba got = render();
    EXPECT_TRUE(near(got, {k191, k64, 0, 1}, 0.01f)) << "pixel (2, 2): " << describe(got);
}

TEST_F(SamplerSetTest, BrokenPreconditionsStop)
{
    // A null texture stops the program, whereas an unknown sampler name given to the builder only
    // returns false and is logged.
    EXPECT_ASSERTION(
        {
            SampleSetBuilder builder;
            builder.setProgram(m_program);
            builder.newSamplerSet();
            builder.mapSampler("first", nullptr);
        },
        "tex != 0");
    EXPECT_ASSERTION(m_device->setSamplerSet(nullptr), "samplerSet != 0");
    EXPECT_ASSERTION(m_device->setSampler("first", m_low), "m_program != 0");
    // The device is stricter than the builder about unknown names: setSampler asserts that the
    // current program has the sampler. The program is set first so that this check is the one that
    // fails.
    EXPECT_ASSERTION(
        {
            m_device->setProgram(m_program);
            m_device->setSampler("absent", m_low);
        },
        "true == m_program->haveSampler(name)");
}
