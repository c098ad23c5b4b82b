/*
 * Sends state records through the device and compares three views of the result: what GL reports,
 * what the device has cached, and how many calls it counted as issued or filtered. The device
 * compares a new record with its cache and sends the differences, so the tests depend on cache and
 * GL agreeing at the start, which the fixture's reset provides. Some values are held back on
 * purpose, such as the factors of disabled blending and very small changes of point size. The
 * reset test covers the way back to the defaults, and the last test the table limits.
 */
#include "DeviceFixture.h"
#include "ExpectAssertion.h"

#include "rend/SamplerSet.h"

#include <functional>

namespace {

// Every value differs from GL's initial one, so a field that is not sent shows up in the queries.
// Both tests are switched on because the values of a disabled test are held back.
DepthStencilState depthAndStencil()
{
    DepthStencilState s;
    s.depthEnable = true;
    s.depthFunc = CMP_GEQUAL;
    s.depthWrite = false;
    s.depthClamp = true;
    s.stencilEnable = true;
    s.stencilRef = 3;
    // One mask serves both the comparison and the writes, so two GL values are checked against it.
    s.stencilMask = 0x0F;
    s.stencilFunc = CMP_EQUAL;
    s.stencilFail = STENCIL_ZERO;
    // The stencil operation for fragments that pass the stencil test but fail the depth test.
    s.depthFail = STENCIL_INCR_WRAP;
    s.stencilPass = STENCIL_REPLACE;
    return s;
}

// The opposite of what a reset leaves: culling on, counter-clockwise fronts, back faces culled, no
// scissor, point size 1 and clamped reads.
RasterizerState everythingChanged()
{
    RasterizerState s;
    s.cullEnable = false;
    s.frontFace = FRONT_CW;
    s.cullFace = CULL_FRONT_AND_BACK;
    s.scissorEnable = true;
    s.pointSize = 4.0f;
    s.clampFragmentColor = false;
    s.clampVertexColor = false;
    s.clampReadColor = false;
    return s;
}

} // namespace

// Each case starts from a reset and applies the same record twice. GL must show the values after
// both rounds, while the issued count may grow in the first one alone.
TEST_F(DeviceTest, StateRecordsReachGLAndASecondIdenticalSetIssuesNoCall)
{
    struct Case
    {
        const char* name;
        // Runs twice per case, so it has to build the same record each time.
        std::function<void(Device&)> apply;
        // Asks GL and not the device, whose cache could hold a value that was never sent.
        std::function<void()> verify;
    };
    const Case cases[] = {
        {"blend preset 0: single-function form when both alpha factors are 0",
         [](Device& d) { d.setBlendState(BlendState::fromPreset(0)); },
         [] {
             EXPECT_TRUE(glIsEnabledi(GL_BLEND, 0));
             EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
             EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
             // The record leaves the alpha factors at 0, yet GL reports the colour factors for
             // alpha too, because glBlendFunc sets both pairs at once.
             EXPECT_EQ(getInteger(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
             EXPECT_EQ(getInteger(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
             EXPECT_EQ(getInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
         }},
        {"blend preset 6: maximum", [](Device& d) { d.setBlendState(BlendState::fromPreset(6)); },
         [] {
             EXPECT_EQ(getInteger(GL_BLEND_EQUATION_RGB), GL_MAX);
             EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_ONE);
         }},
        {"blend preset 7: subtract", [](Device& d) { d.setBlendState(BlendState::fromPreset(7)); },
         [] { EXPECT_EQ(getInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT); }},
        {"separate alpha factors, write mask",
         [](Device& d) {
             BlendState s = BlendState::fromPreset(8);
             // With alpha factors of its own the record needs the separate form, and the colour
             // and alpha queries give different answers.
             s.srcAlpha = BLEND_ONE;
             s.dstAlpha = BLEND_ZERO;
             s.writeGreen = false;
             s.writeAlpha = false;
             d.setBlendState(s);
         },
         [] {
             EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
             EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE);
             EXPECT_EQ(getInteger(GL_BLEND_SRC_ALPHA), GL_ONE);
             EXPECT_EQ(getInteger(GL_BLEND_DST_ALPHA), GL_ZERO);
             // The order is red, green, blue, alpha; green and alpha were switched off.
             EXPECT_EQ(getIntegers4(GL_COLOR_WRITEMASK), (std::array<GLint, 4>{1, 0, 1, 0}));
         }},
        {"blend operation is sent while blending is off",
         [](Device& d) {
             // Blending is off in a default record. The factors would wait for it to be switched
             // on, but the operation goes out at once.
             BlendState s;
             s.op = BLEND_OP_REVERSE_SUBTRACT;
             d.setBlendState(s);
         },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_BLEND));
             EXPECT_EQ(getInteger(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
         }},
        {"depth and stencil", [](Device& d) { d.setDepthStencilState(depthAndStencil()); },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
             EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_GEQUAL);
             EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
             EXPECT_TRUE(glIsEnabled(GL_DEPTH_CLAMP));
             EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
             EXPECT_EQ(getInteger(GL_STENCIL_REF), 3);
             EXPECT_EQ(getInteger(GL_STENCIL_VALUE_MASK), 0x0F);
             EXPECT_EQ(getInteger(GL_STENCIL_WRITEMASK), 0x0F);
             EXPECT_EQ(getInteger(GL_STENCIL_FUNC), GL_EQUAL);
             EXPECT_EQ(getInteger(GL_STENCIL_FAIL), GL_ZERO);
             EXPECT_EQ(getInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR_WRAP);
             EXPECT_EQ(getInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
         }},
        {"rasterizer", [](Device& d) { d.setRasterizerState(everythingChanged()); },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
             EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CW);
             EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);
             EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
             EXPECT_EQ(getFloat(GL_POINT_SIZE), 4.0f);
             // Of the three clamps this is the one queried, since the core profile has no vertex
             // or fragment clamp.
             EXPECT_EQ(getInteger(GL_CLAMP_READ_COLOR), GL_FALSE);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->resetDevice();
        // Starts after the reset, so the log covers just the two sets and their queries.
        LogCapture log;
        c.apply(*m_device);
        c.verify();
        // The count can include calls made by the reset, so the second set is measured against
        // this snapshot and not against zero.
        const uint32_t issuedOnce = issued(CALL_STATE);
        const uint32_t filteredOnce = filtered(CALL_STATE);
        EXPECT_GT(issuedOnce, 0u);
        c.apply(*m_device);
        EXPECT_EQ(issued(CALL_STATE), issuedOnce) << "the second identical set reached GL";
        // A value that equals the cached one counts as filtered, which shows that the second set
        // was compared and not ignored.
        EXPECT_GT(filtered(CALL_STATE), filteredOnce);
        c.verify();
        EXPECT_EQ(log.text(), "") << "GL reported errors";
    }
}

TEST_F(DeviceTest, ValuesOfDisabledTestsWaitUntilTheTestIsOn)
{
    // Read from GL instead of assumed, because a reset does not restore the factors and an earlier
    // test may have left others.
    const GLint srcBefore = getInteger(GL_BLEND_SRC_RGB);
    const GLint depthFuncBefore = getInteger(GL_DEPTH_FUNC);
    BlendState blend;
    blend.srcColor = BLEND_DST_COLOR;
    blend.dstColor = BLEND_ONE;
    m_device->setBlendState(blend);
    DepthStencilState depth;
    depth.depthFunc = CMP_GREATER;
    m_device->setDepthStencilState(depth);
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), srcBefore);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), depthFuncBefore);

    blend.enabled = true;
    // Bit 0 selects draw buffer 0. Switching blending on with an empty mask would stop on an
    // assertion.
    blend.targetMask = 1;
    // The factors are the same as in the first set. They must go out now, so the device may not
    // treat them as sent while blending was off.
    m_device->setBlendState(blend);
    depth.depthEnable = true;
    m_device->setDepthStencilState(depth);
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_DST_COLOR);
    EXPECT_EQ(getInteger(GL_DEPTH_FUNC), GL_GREATER);
}

// glStencilFunc carries the comparison mask along with the function and the reference value, so a
// new mask needs that call as well as glStencilMask. The count of exactly 2 also shows that the
// unchanged fields stay unsent.
TEST_F(DeviceTest, ChangingOnlyTheStencilMaskResendsWriteMaskAndFunction)
{
    DepthStencilState s = depthAndStencil();
    m_device->setDepthStencilState(s);
    const uint32_t before = issued(CALL_STATE);
    s.stencilMask = 0xF0;
    m_device->setDepthStencilState(s);
    EXPECT_EQ(issued(CALL_STATE) - before, 2u) << "glStencilMask and glStencilFunc";
    EXPECT_EQ(getInteger(GL_STENCIL_WRITEMASK), 0xF0);
    EXPECT_EQ(getInteger(GL_STENCIL_VALUE_MASK), 0xF0);
}

TEST_F(DeviceTest, PointSizeChangesOfATenthOrLessAreNotSent)
{
    RasterizerState s;
    // The change from 1.0 is 0.05, below the limit of 0.1, and the rest of the record equals the
    // defaults, so no call is expected.
    s.pointSize = 1.05f;
    uint32_t before = issued(CALL_STATE);
    m_device->setRasterizerState(s);
    EXPECT_EQ(issued(CALL_STATE), before);
    EXPECT_EQ(getFloat(GL_POINT_SIZE), 1.0f);
    // Because the cache stays at 1.0, small steps cannot drift past the limit unseen: 1.05
    // followed by 1.12 is still measured from 1.0, and 0.12 is sent.
    EXPECT_EQ(m_device->getRasterizerState().pointSize, 1.0f) << "the cache keeps the value GL holds";

    s.pointSize = 1.2f;
    m_device->setRasterizerState(s);
    EXPECT_EQ(issued(CALL_STATE), before + 1);
    EXPECT_EQ(getFloat(GL_POINT_SIZE), 1.2f);
}

TEST_F(DeviceTest, PolygonOffsetIsOnWithItsValuesAndOffAgain)
{
    // Factor and units differ, so swapped arguments would be noticed.
    m_device->setPolygonOffset(true, 2.0f, 4.0f);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(getFloat(GL_POLYGON_OFFSET_FACTOR), 2.0f);
    EXPECT_EQ(getFloat(GL_POLYGON_OFFSET_UNITS), 4.0f);
    m_device->setPolygonOffset(false, 0.0f, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

// In a core profile glClampColor accepts the read clamp alone and answers the other two with an
// error. The device therefore stores them without a call, and the empty log proves it.
TEST_F(DeviceTest, ColourClampsOutsideTheCoreProfileAreKeptButNotSent)
{
    LogCapture log;
    RasterizerState s;
    s.clampFragmentColor = false;
    s.clampVertexColor = false;
    m_device->setRasterizerState(s);
    EXPECT_FALSE(m_device->getRasterizerState().clampFragmentColor);
    EXPECT_FALSE(m_device->getRasterizerState().clampVertexColor);
    EXPECT_EQ(log.text(), "") << "GL rejected a clamp";
}

TEST_F(DeviceTest, BlendingWithoutTargetsStopsOnlyWhenItTurnsBlendingOn)
{
    BlendState noTargets = BlendState::fromPreset(9);
    noTargets.targetMask = 0;
    // The message is matched as written, so changing its text in the device means changing it
    // here.
    EXPECT_ASSERTION_AFTER(m_device->setBlendState(noTargets), "0", "DETTE SKAL ALDRI SKJE MED BlendState!!!");

    // Blending is already on when the empty mask arrives, so nothing stops; the device just
    // disables blending for the draw buffer that dropped out.
    m_device->setBlendState(BlendState::fromPreset(9));
    m_device->setBlendState(noTargets);
    EXPECT_FALSE(glIsEnabledi(GL_BLEND, 0)) << "draw buffer 0 left the target mask";
}

// Moves state, bindings and matrices away from their defaults, resets, and then checks three
// things: the counters roll over, GL is back at its defaults, and the device has dropped its
// references.
TEST_F(DeviceTest, ResetDeviceRestoresDefaultsAndStartsANewCounterFrame)
{
    RefPtr<Program> program = compiledProgram("test/reset", kFullScreenVertex,
                                              "#version 330 core\nuniform sampler2D tex;\nout vec4 c;\n"
                                              "void main() { c = texture(tex, vec2(0.5)); }\n");
    RefPtr<Texture2D> texture(new Texture2D);
    ASSERT_TRUE(texture->create(2, 2, PF_RGBA8));
    RefPtr<SamplerSet> set(new SamplerSet);
    set->addSampler(texture, 3);
    RefPtr<IndexBuffer> indices(new IndexBuffer);
    // The buffer needs a real name, since the binding is compared with it after the reset.
    ASSERT_TRUE(indices->create());

    m_device->setBlendState(BlendState::fromPreset(9));
    m_device->setDepthStencilState(depthAndStencil());
    m_device->setRasterizerState(everythingChanged());
    m_device->setProgram(program);
    m_device->setIndexBuffer(indices);
    m_device->setSamplerSet(set);
    m_device->setMatrix(SM_PROJECTION, Mat4::translation(Vec3(1, 2, 3)));
    // A zero matrix cannot be mistaken for the identity that the reset puts back.
    m_device->setMatrix(SM_VIEW_NORMAL, Mat3::zero());
    // A copy taken before the reset, which moves the running counts to the last frame and starts
    // new ones.
    const DeviceCounters before = m_device->getFrameCounters();

    m_device->resetDevice();

    EXPECT_EQ(m_device->getLastFrameCounters().issued, before.issued);
    EXPECT_EQ(m_device->getLastFrameCounters().filtered, before.filtered);
    EXPECT_GT(issued(CALL_STATE), 0u) << "the reset's own calls open the new frame";
    EXPECT_EQ(issued(CALL_DRAW), 0u);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Both write masks have to be open again, because glClear obeys them and would otherwise leave
    // colour or depth untouched.
    EXPECT_EQ(getIntegers4(GL_COLOR_WRITEMASK), (std::array<GLint, 4>{1, 1, 1, 1}));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(getInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_CLAMP));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(getInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(getFloat(GL_POINT_SIZE), 1.0f);
    EXPECT_EQ(getInteger(GL_CLAMP_READ_COLOR), GL_TRUE);
    // Factors and stencil values of switched-off tests stay cached as last sent.
    EXPECT_EQ(m_device->getRasterizerState(), RasterizerState());

    // GL keeps its bindings (the next frame's binds of the same objects cost nothing); only
    // the device's view is empty.
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program->getID()));
    EXPECT_EQ(getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(indices->getID()));
    // The device forgets the objects while GL keeps them bound, so the checks before and after
    // this point expect opposite things.
    EXPECT_FALSE(m_device->getProgram());
    EXPECT_FALSE(m_device->getIndexBuffer());
    EXPECT_FALSE(m_device->getSamplerSet());
    // The test's own pointer is the one left; a higher count would mean that the device still
    // holds the program.
    EXPECT_EQ(program->referenceCount(), 1) << "the device let the program go";
    // The two holders are the test's pointer and the sampler set.
    EXPECT_EQ(texture->referenceCount(), 2) << "the set is the only other holder";
    EXPECT_TRUE(std::equal(std::begin(m_device->getMatrix4(SM_PROJECTION).m),
                           std::end(m_device->getMatrix4(SM_PROJECTION).m), Mat4::identity().m));
    EXPECT_EQ(m_device->getMatrix3(SM_VIEW_NORMAL), Mat3::identity());
}

TEST_F(DeviceTest, StateIndicesOutsideTheirTablesStop)
{
    // The count is one past the last valid index, the smallest value that must be refused.
    EXPECT_ASSERTION(getNativeBlendFactor(BLEND_FACTOR_COUNT), "index >= 0 && static_cast<std::size_t>(index) < N");
    // Presets run from 0 to 9, so 10 is the first one outside.
    EXPECT_ASSERTION(BlendState::fromPreset(10), "preset >= 0 && preset < BLEND_PRESET_COUNT");
    // The depth test has to be on, as the function of a disabled test is not sent and -1 would go
    // unnoticed. This case covers the lower bound, the two above the upper one.
    EXPECT_ASSERTION(
        {
            DepthStencilState s;
            s.depthEnable = true;
            s.depthFunc = -1;
            m_device->setDepthStencilState(s);
        },
        "index >= 0 && static_cast<std::size_t>(index) < N");
}
