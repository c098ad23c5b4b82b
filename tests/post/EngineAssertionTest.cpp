// Broken calls stop the program on their assertion before any sampler set is indexed or
// any pass runs.
#include "BlitFixture.h"

#include "post/BlurEngine.h"
#include "post/GlowEngine.h"
#include "post/LightStreaksEngine.h"
#include "post/MotionBlurEngine.h"
#include "post/RadialBlurEngine.h"
#include "post/SSAOEngine.h"

#include "rend/ExpectAssertion.h"

namespace {

// An engine of the given kind on its own small target.
template <class Engine>
RefPtr<MultiPassEngine> engine(const char* program)
{
    // The engine is handed back as its base type, so one helper serves each kind; a call specific
    // to one engine needs a cast.
    RefPtr<MultiPassEngine> e = new Engine(loadDataProgram(program));
    RefPtr<Framebuffer> target = floatTarget(8, 8);
    // One target can stand for both destination and temporary because no pass gets as far as
    // drawing.
    EXPECT_TRUE(e->initiate(target, target));
    return e;
}

MultiPassEngine::SamplerSets sets(size_t count)
{
    // The entries all refer to one empty set, which is enough where only their number is looked
    // at.
    return MultiPassEngine::SamplerSets(count, new SamplerSet());
}

} // namespace

TEST_F(PostTest, EnginesCheckTheirSamplerSetsAndPassesFirst)
{
    RefPtr<MultiPassEngine> blur = engine<BlurEngine>("post/blur");
    RefPtr<MultiPassEngine> glow = engine<GlowEngine>("post/glow");
    RefPtr<MultiPassEngine> streaks = engine<LightStreaksEngine>("post/lightstreaks");
    RefPtr<MultiPassEngine> radial = engine<RadialBlurEngine>("post/radial_blur");
    RefPtr<MultiPassEngine> motion = engine<MotionBlurEngine>("post/motion_blur");
    RefPtr<MultiPassEngine> ssao = engine<SSAOEngine>("ssao/ssao4");
    const char* count = "SAMPLER_SETS == samplerSets.size()";
    // No downsample has been set either, so this also shows that the count is checked before the
    // downsample.
    EXPECT_ASSERTION(blur->apply(m_device, sets(0), 1), count);
    EXPECT_ASSERTION(glow->apply(m_device, sets(3), 1), count);
    EXPECT_ASSERTION(streaks->apply(m_device, sets(1), 1), count);
    EXPECT_ASSERTION(radial->apply(m_device, sets(4), 1), count);
    // The blurs read the scene through the downsample, which nobody handed them here.
    for (const RefPtr<MultiPassEngine>& blurs : {blur, glow, streaks, radial})
        EXPECT_ASSERTION(blurs->apply(m_device, sets(2), 1), "m_downsampleProgram != 0 && m_downsampleScene != 0");
    EXPECT_ASSERTION(motion->apply(m_device, sets(0), 1), count);
    EXPECT_ASSERTION(ssao->apply(m_device, sets(0), 1), count);
    // One set is the right count here, which leaves the second pass as the only thing to object
    // to.
    EXPECT_ASSERTION(motion->apply(m_device, sets(1), 2), "1 == numPasses");
    EXPECT_ASSERTION(ssao->apply(m_device, sets(1), 2), "1 == numPasses");
    // Three sets are a wrong count for the blur as well, so this expects the number of passes to
    // be checked before the sets.
    EXPECT_ASSERTION(blur->apply(m_device, sets(3), 0), "numPasses > 0");
    // Equal planes are refused too, since the comparison is strict.
    EXPECT_ASSERTION(static_cast<SSAOEngine&>(*ssao).setCameraRange(5.0f, 5.0f), "nearZ < farZ");
}

TEST_F(BlitTest, CompositeStopsOnCallsOutOfOrder)
{
    // A new engine has no vertex buffer until it is initiated, and that is noticed ahead of
    // anything else.
    EXPECT_ASSERTION(BlitEngine().apply(m_device, W, H), "m_vbo != 0");
    EXPECT_ASSERTION(BlitEngine().setCameraRange(5.0f, 1.0f), "nearZ < farZ");
    // EFFECT_COUNT is the first index past the valid range.
    EXPECT_ASSERTION(BlitEngine().setEffect(CompositeRecord::EFFECT_COUNT, true),
                     "effect >= 0 && effect < CompositeRecord::EFFECT_COUNT");
    // Initiating first gets past the vertex buffer check, so the zero width is what stops the
    // call.
    RefPtr<BlitEngine> blit = initiatedEngine();
    EXPECT_ASSERTION(blit->apply(m_device, 0, H), "width > 0 && height > 0");
}
