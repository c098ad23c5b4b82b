/*
 * Runs the post effects over the drawn scene and merges their results into the final picture.
 * Setup loads one composite program per combination of occlusion, glow and depth of field, builds
 * the effect engines from a table, and prepares the upscaler. Each frame the effects fill their
 * targets first, and the composite then reads those targets through the variant that matches the
 * switched-on effects. When the scene was drawn smaller than its target, the composite goes to an
 * intermediate target and is scaled up to the window. Settings live in one record, and changes
 * that engines hold themselves have to be pushed to them.
 */
#include "post/BlitEngine.h"

#include "post/BlurEngine.h"
#include "post/FlashLimiter.h"
#include "post/GlowEngine.h"
#include "post/LightStreaksEngine.h"
#include "post/MotionBlurEngine.h"
#include "post/RadialBlurEngine.h"
#include "post/SSAOEngine.h"

#include "formats/RecordIO.h"
#include "core/Assert.h"
#include "core/Log.h"
#include "io/FramebufferLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"
#include "math/Envelope.h"
#include "math/Perlin.h"
#include "rend/SampleSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Indexed by the sum of the bits below, so the order is fixed: 5 is 4 + 1, depth of field with
// occlusion, "post/blit_dof_ssao".
constexpr const char* kVariantPrograms[BlitEngine::VARIANT_COUNT] = {
    "post/blit",     "post/blit_ssao",     "post/blit_glow",     "post/blit_glow_ssao",
    "post/blit_dof", "post/blit_dof_ssao", "post/blit_dof_glow", "post/blit_dof_glow_ssao",
};

constexpr int kSsaoBit = 1;
constexpr int kGlowBit = 2;
constexpr int kDofBit = 4;

struct Binding
{
    const char* sampler;
    const char* texture;
};

using SetBindings = std::vector<Binding>;

// The two sets of a ping-pong effect: its temporary target, its destination; the scene
// reaches it through the downsample into the destination.
std::vector<SetBindings> pingPongSets(const char* destination)
{
    return {{{"tex", "blur_temp_color"}}, {{"tex", destination}}};
}

// One row of setup data per engine, which lets a single loop in initiateEngines build them all.
// The sets are handed to the engine in the order they stand here.
struct EngineSetup
{
    BlitEngine::Slot slot;
    const char* program;
    const char* destination;
    const char* temporary;
    std::vector<SetBindings> sets;
    // A plain function pointer, so that rows can create different engine classes through one
    // signature.
    RefPtr<MultiPassEngine> (*make)(const RefPtr<Program>&);
    // Blurs the scene at the destination's size, which the downsample draws first.
    bool downsampled = true;
};

constexpr const char* kDownsampleProgram = "post/downsample";
constexpr const char* kUpscaleProgram = "post/upscale";

template <class Engine>
RefPtr<MultiPassEngine> makeEngine(const RefPtr<Program>& program)
{
    return new Engine(program);
}

const std::vector<EngineSetup>& engineSetups()
{
    // Built on the first call and shared afterwards. Each row names its slot, so the row order
    // need not follow the enum. Blur and motion blur share the "dof" target, and glow, light
    // streaks and radial blur share "blur"; runEffects therefore runs at most one engine of each
    // group per frame. Occlusion names its own target as temporary too.
    static const std::vector<EngineSetup> setups = {
        {BlitEngine::SLOT_BLUR, "post/blur", "dof", "blur_temp", pingPongSets("dof_color"), makeEngine<BlurEngine>},
        {BlitEngine::SLOT_GLOW, "post/glow", "blur", "blur_temp", pingPongSets("blur_color"), makeEngine<GlowEngine>},
        {BlitEngine::SLOT_LIGHT_STREAKS, "post/lightstreaks", "blur", "blur_temp", pingPongSets("blur_color"),
         makeEngine<LightStreaksEngine>},
        {BlitEngine::SLOT_SSAO, "ssao/ssao4", "ssao_buffer", "ssao_buffer", {{{"depth_buffer", "backbuffer_depth"}}},
         makeEngine<SSAOEngine>, false},
        {BlitEngine::SLOT_MOTION_BLUR, "post/motion_blur", "dof", "blur_temp",
         {{{"color_buffer", "backbuffer_color"}, {"depth_buffer", "backbuffer_depth"}}}, makeEngine<MotionBlurEngine>,
         false},
        {BlitEngine::SLOT_RADIAL_BLUR, "post/radial_blur", "blur", "blur_temp", pingPongSets("blur_color"),
         makeEngine<RadialBlurEngine>},
    };
    return setups;
}

// Returns null after logging the name, so callers only have to test the result and give up.
RefPtr<Program> findProgram(const char* name)
{
    const RefPtr<Program>& program = ProgramLibrary::instance().find(name);
    if (!program)
        Log::instance().writeFormatted("Post program \"%s\" is missing", name);
    return program;
}

// The program name serves only the log line, to show which effect wanted the target.
RefPtr<Framebuffer> findFramebuffer(const char* name, const char* program)
{
    const RefPtr<Framebuffer>& framebuffer = FramebufferLibrary::instance().find(name);
    if (!framebuffer)
        Log::instance().writeFormatted("Render target \"%s\" of \"%s\" is missing", name, program);
    return framebuffer;
}

// One sampler of a set; a missing texture, or a sampler the program lacks, fails with a log line.
bool mapSampler(SampleSetBuilder& builder, const Program& program, const Binding& binding)
{
    const RefPtr<Texture>& texture = TextureLibrary::instance().find(binding.texture);
    if (!texture) {
        Log::instance().writeFormatted("Texture \"%s\" for \"%s\" is missing", binding.texture,
                                       program.getName().c_str());
        return false;
    }
    // Fails when the program has no such sampler. The engines rely on that, while
    // initiateComposite asks haveSampler first because a variant may leave some out.
    return builder.mapSampler(binding.sampler, texture);
}

// How much gamma brightens mid-grey: the composite raises colours to 1 / gamma.
float gammaLift(float gamma)
{
    // Mid-grey 0.5 becomes 0.5^(1/gamma); dividing that by 0.5 gives the factor. Gamma 1 yields 1,
    // gamma 2 yields 0.5^(-0.5), about 1.41. The floor keeps the division away from zero.
    return std::pow(0.5f, 1.0f / std::max(gamma, 1e-3f) - 1.0f);
}

float unlimitedExposure(float beat, const Envelope& gamma, const Envelope& gain)
{
    // A negative gain counts as black, so the exposure cannot drop below zero.
    return std::max(gain.evaluate(beat), 0.0f) * gammaLift(gamma.evaluate(beat));
}

// The show's exposures stay within 0 to 4 (the blast: gain 3 at gamma 1.5).
const FlashLimiter& exposureLimiter()
{
    // The blast comes to 3 * 0.5^(-1/3), about 3.78, which fits under the ceiling of 4.
    static const FlashLimiter limiter(BlitEngine::EXPOSURE_RATE, BlitEngine::EXPOSURE_RATE, 4.0f);
    return limiter;
}

} // namespace

// Static, so one switch governs every BlitEngine; exposure and setGammaCurves read it on each
// call.
bool BlitEngine::s_reduceFlashing = false;

BlitEngine::~BlitEngine()
{
    terminate();
}

void BlitEngine::terminate()
{
    for (RefPtr<Program>& program : m_programs)
        program = nullptr;
    for (RefPtr<SamplerSet>& set : m_samplerSets)
        set = nullptr;
    for (EffectSlot& slot : m_slots) {
        slot.engine = nullptr;
        slot.samplerSets.clear();
    }
    // This object's own hold on the quad is dropped before releaseUnusedQuad runs at the end, so
    // that it no longer counts as a user by then.
    m_vbo = nullptr;
    m_scene = nullptr;
    m_upscaleTarget = nullptr;
    m_upscaler = nullptr;
    MultiPassEngine::releaseUnusedQuad();
}

// Stops at the first failure and returns false, leaving what was built so far in place until
// terminate or the destructor drops it.
bool BlitEngine::initiate(const std::string& lutName)
{
    if (!initiateComposite(lutName) || !initiateEngines() || !initiateUpscale())
        return false;
    m_vbo = MultiPassEngine::acquireQuad();
    if (!m_vbo)
        return false;
    // The engines exist only from here on, so settings stored before initiate reach them now.
    updateEngines();
    return true;
}

// Loads every variant up front, so that switching an effect later only picks another index. The
// texture name taken from lutName is a borrowed pointer, used only during this call.
bool BlitEngine::initiateComposite(const std::string& lutName)
{
    const Binding bindings[] = {
        {"color_buffer", "backbuffer_color"}, {"depth_buffer", "backbuffer_depth"}, {"glow_buffer", "blur_color"},
        {"dof_buffer", "dof_color"},          {"ssao_buffer", "ssao_buffer"},       {"color_lut", lutName.c_str()},
        {"distort_lut", "noise.png"},         {"noise_lut", "noise.png"},
    };
    SampleSetBuilder builder;
    for (int i = 0; i < VARIANT_COUNT; ++i) {
        RefPtr<Program> program = findProgram(kVariantPrograms[i]);
        if (!program)
            return false;
        // Each variant must read what its bits promise; a simpler variant skips the rest.
        std::vector<const char*> required = {"color_buffer"};
        // Variant 5 (occlusion and depth of field) thus needs color_buffer, ssao_buffer,
        // depth_buffer and dof_buffer. Depth is needed by either effect but listed once.
        if (i & kSsaoBit)
            required.push_back("ssao_buffer");
        if (i & (kSsaoBit | kDofBit))
            required.push_back("depth_buffer");
        if (i & kGlowBit)
            required.push_back("glow_buffer");
        if (i & kDofBit)
            required.push_back("dof_buffer");
        for (const char* sampler : required) {
            if (!program->haveSampler(sampler)) {
                Log::instance().writeFormatted("Post program \"%s\" lacks the sampler %s", kVariantPrograms[i],
                                               sampler);
                return false;
            }
        }
        builder.setProgram(program);
        // One builder serves all variants, so each of them starts a set of its own.
        builder.newSamplerSet();
        // Samplers the program does not declare are skipped, but a declared one whose texture is
        // missing fails the whole setup, the lookup tables included.
        for (const Binding& binding : bindings)
            if (program->haveSampler(binding.sampler) && !mapSampler(builder, *program, binding))
                return false;
        // Stored only after all checks of this variant have passed; program and set share the
        // index that drawComposite uses.
        m_programs[i] = program;
        m_samplerSets[i] = builder.getSamplerSet();
    }
    return true;
}

bool BlitEngine::initiateEngines()
{
    SampleSetBuilder builder;
    RefPtr<Program> downsample = findProgram(kDownsampleProgram);
    if (!downsample)
        return false;
    builder.setProgram(downsample);
    builder.newSamplerSet();
    if (!mapSampler(builder, *downsample, {"tex", "backbuffer_color"}))
        return false;
    // The downsample program and its set over the scene colour are made once and shared by every
    // engine that asks for them.
    const RefPtr<SamplerSet> scene = builder.getSamplerSet();
    for (const EngineSetup& setup : engineSetups()) {
        RefPtr<Program> program = findProgram(setup.program);
        if (!program)
            return false;
        RefPtr<Framebuffer> destination = findFramebuffer(setup.destination, setup.program);
        RefPtr<Framebuffer> temporary = findFramebuffer(setup.temporary, setup.program);
        if (!destination || !temporary)
            return false;
        EffectSlot& slot = m_slots[setup.slot];
        // Emptied first, so that a repeated initiate does not append a second group of sets.
        slot.samplerSets.clear();
        builder.setProgram(program);
        for (const SetBindings& set : setup.sets) {
            builder.newSamplerSet();
            // Here every binding is compulsory, unlike in the composite: one missing texture or
            // sampler ends the setup.
            for (const Binding& binding : set)
                if (!mapSampler(builder, *program, binding))
                    return false;
            slot.samplerSets.push_back(builder.getSamplerSet());
        }
        slot.engine = setup.make(program);
        if (!slot.engine->initiate(destination, temporary))
            return false;
        // Occlusion and motion blur skip this: they read the scene's colour or depth buffers
        // directly through their own sets.
        if (setup.downsampled)
            slot.engine->setDownsample(downsample, scene);
    }
    return true;
}

bool BlitEngine::initiateUpscale()
{
    m_scene = findFramebuffer("backbuffer", kUpscaleProgram);
    m_upscaleTarget = findFramebuffer("upscale", kUpscaleProgram);
    RefPtr<Program> program = findProgram(kUpscaleProgram);
    if (!m_scene || !m_upscaleTarget || !program)
        return false;
    m_upscaler = new UpscaleEngine();
    return m_upscaler->initiate(program, TextureLibrary::instance().find("upscale_color"),
                                TextureLibrary::instance().find("noise.png"));
}

// Works out which share of the scene's target was drawn and passes it to the engines, the
// occlusion target and the upscale target. Returns true if either side is smaller than full size:
// 1440 by 810 drawn in 1920 by 1080 gives 0.75 on both axes and true. Both runEffects and
// composite call it, so each works from the current size when called alone.
bool BlitEngine::updateSceneScale()
{
    // Before initiate there is nothing to scale (and the callers' own checks speak).
    if (!m_scene)
        return false;
    const Framebuffer& scene = *m_scene;
    const bool scaled = scene.getDrawnWidth() < scene.getWidth() || scene.getDrawnHeight() < scene.getHeight();
    m_sceneScale = {static_cast<float>(scene.getDrawnWidth()) / static_cast<float>(scene.getWidth()),
                    static_cast<float>(scene.getDrawnHeight()) / static_cast<float>(scene.getHeight())};
    for (EffectSlot& slot : m_slots)
        if (slot.engine)
            slot.engine->setSceneScale(m_sceneScale[0], m_sceneScale[1]);
    // The occlusion is found per pixel of the scene: over the same share of its target (its
    // columns rounded up, so the composite's texels at the right edge were drawn).
    if (const RefPtr<MultiPassEngine>& ssao = m_slots[SLOT_SSAO].engine) {
        Framebuffer& target = *ssao->getDestination();
        // Adding the divisor less one rounds up: a target 960 wide, for a scene 1920 wide with
        // 1281 columns drawn, gives 640.5 and so 641. The product is formed in 64 bits so that
        // large sizes cannot overflow it.
        const int64_t columns = (static_cast<int64_t>(target.getWidth()) * scene.getDrawnWidth() + scene.getWidth() - 1) /
                                scene.getWidth();
        const int64_t rows = (static_cast<int64_t>(target.getHeight()) * scene.getDrawnHeight() + scene.getHeight() - 1) /
                             scene.getHeight();
        target.setDrawnSize(static_cast<int32_t>(columns), static_cast<int32_t>(rows));
    }
    // The composite drawn there keeps the scene's pixel size, and composite reads this size back
    // as the upscaler's input.
    m_upscaleTarget->setDrawnSize(scene.getDrawnWidth(), scene.getDrawnHeight());
    return scaled;
}

// Hands the whole record to each engine. Empty slots are skipped, so setters that call this also
// work before initiate and then only change the record.
void BlitEngine::updateEngines()
{
    for (EffectSlot& slot : m_slots)
        if (slot.engine)
            slot.engine->readSettings(m_settings);
}

// Reads and checks first, applies second: a short or invalid stream leaves the current settings
// and the engines as they were.
bool BlitEngine::readFromStream(std::istream& in, const std::string& fileName)
{
    CompositeRecord record;
    return readSettings(in, fileName, record) && setSettings(record);
}

bool BlitEngine::readSettings(std::istream& in, const std::string& fileName, CompositeRecord& record)
{
    // Read into a local, so the caller's record is untouched unless everything succeeds.
    CompositeRecord read;
    if (!readRecord(in, read)) {
        Log::instance().writeFormatted("Composite settings in %s are short or unreadable", fileName.c_str());
        return false;
    }
    // The result is the index of an offending effect, or negative when all counts are in range;
    // the log line uses it to fetch the count.
    const int bad = read.badPassCount();
    if (bad >= 0) {
        Log::instance().writeFormatted("Composite settings in %s: pass count %d of effect %d lies outside %d to %d",
                                       fileName.c_str(), read.passes[bad], bad, CompositeRecord::MIN_PASSES,
                                       CompositeRecord::MAX_PASSES);
        return false;
    }
    // Any non-zero byte switches its effect on.
    for (uint8_t& effect : read.effects)
        effect = effect != 0;
    record = read;
    return true;
}

bool BlitEngine::setSettings(const CompositeRecord& record)
{
    // Checked here again because a record may come straight from a caller without passing through
    // readSettings.
    const int bad = record.badPassCount();
    if (bad >= 0) {
        Log::instance().writeFormatted("Composite settings refused: pass count %d of effect %d lies outside %d to %d",
                                       record.passes[bad], bad, CompositeRecord::MIN_PASSES,
                                       CompositeRecord::MAX_PASSES);
        return false;
    }
    m_settings = record;
    updateEngines();
    return true;
}

bool BlitEngine::writeToStream(std::ostream& out) const
{
    // Works on a copy: engines write their current values over it, and the stored settings do not
    // change.
    CompositeRecord record = m_settings;
    for (const EffectSlot& slot : m_slots)
        if (slot.engine)
            slot.engine->writeSettings(record);
    return writeRecord(out, record);
}

void BlitEngine::setEffect(int effect, bool on)
{
    ASSERT(effect >= 0 && effect < CompositeRecord::EFFECT_COUNT);
    // No push to the engines is needed, as runEffects and the choice of the composite variant read
    // these flags on every frame.
    m_settings.effects[effect] = on;
}

bool BlitEngine::getEffect(int effect) const
{
    ASSERT(effect >= 0 && effect < CompositeRecord::EFFECT_COUNT);
    return m_settings.effects[effect] != 0;
}

// A count out of range is logged and refused, and the old one stays. A bad effect index is a
// programming error and asserts instead.
bool BlitEngine::setPassCount(int effect, int passes)
{
    ASSERT(effect >= 0 && effect < CompositeRecord::EFFECT_COUNT);
    if (passes < CompositeRecord::MIN_PASSES || passes > CompositeRecord::MAX_PASSES) {
        Log::instance().writeFormatted("Pass count %d of effect %d refused: it lies outside %d to %d", passes, effect,
                                       CompositeRecord::MIN_PASSES, CompositeRecord::MAX_PASSES);
        return false;
    }
    m_settings.passes[effect] = passes;
    return true;
}

int BlitEngine::getPassCount(int effect) const
{
    ASSERT(effect >= 0 && effect < CompositeRecord::EFFECT_COUNT);
    return m_settings.passes[effect];
}

// The three glow effects share one target, so any of them sets the same bit. Occlusion with light
// streaks gives 1 + 2 = 3, "post/blit_glow_ssao". Motion blur does not count by itself, as it only
// replaces the blur behind depth of field.
int BlitEngine::blitProgramIndex(const std::array<uint8_t, CompositeRecord::EFFECT_COUNT>& effects)
{
    const bool glowFamily = effects[CompositeRecord::EFFECT_GLOW] || effects[CompositeRecord::EFFECT_LIGHT_STREAKS] ||
                            effects[CompositeRecord::EFFECT_RADIAL_BLUR];
    return (effects[CompositeRecord::EFFECT_SSAO] ? kSsaoBit : 0) + (glowFamily ? kGlowBit : 0) +
           (effects[CompositeRecord::EFFECT_DOF] ? kDofBit : 0);
}

const char* BlitEngine::getVariantName(int index)
{
    ASSERT(index >= 0 && index < VARIANT_COUNT);
    return kVariantPrograms[index];
}

void BlitEngine::setCameraRange(float nearZ, float farZ)
{
    ASSERT(nearZ < farZ);
    // Near 1 and far 1000 give {1, 1000, 999, -1000}. The composite takes all four, the occlusion
    // engine just the first two. Near must be strictly less than far, which keeps the difference
    // above zero.
    m_cameraRange = {nearZ, farZ, farZ - nearZ, -nearZ * farZ};
}

float BlitEngine::exposure(float beat, const Envelope& gamma, const Envelope& gain)
{
    if (!s_reduceFlashing)
        return unlimitedExposure(beat, gamma, gain);
    // The limiter receives the curve as a function rather than one value, so it can evaluate beats
    // other than the current one.
    return exposureLimiter().limit([&](float b) { return unlimitedExposure(b, gamma, gain); }, beat);
}

void BlitEngine::setGammaCurves(float beat, const Envelope& gamma, const Envelope& gain)
{
    const float g = gamma.evaluate(beat);
    // Gamma stays as authored and only the gain gives way: dividing by the lift makes gain times
    // lift equal the limited exposure. With gamma 2 (lift about 1.41) and a limited exposure of 2,
    // the gain becomes about 1.41.
    const float applied = s_reduceFlashing ? exposure(beat, gamma, gain) / gammaLift(g) : gain.evaluate(beat);
    setGammaParams(g, applied);
}

// Sets three of the four values; drawComposite derives the fourth itself. The composite reads the
// record directly, so nothing is pushed to the engines.
void BlitEngine::setDOFParams(float focus, float sharp, float full)
{
    m_settings.dofParams[0] = focus;
    m_settings.dofParams[1] = sharp;
    m_settings.dofParams[2] = full;
}

void BlitEngine::setGlowColor(const std::array<float, 4>& color)
{
    m_settings.glowColor = color;
    updateEngines();
}

void BlitEngine::setRadialBlurOrigin(float x, float y)
{
    m_settings.radialOrigin = {x, y};
    // Only this engine uses the origin, so it is told directly. The cast relies on the setup
    // table, which creates a RadialBlurEngine for this slot.
    if (m_slots[SLOT_RADIAL_BLUR].engine)
        static_cast<RadialBlurEngine&>(*m_slots[SLOT_RADIAL_BLUR].engine).setOrigin(x, y);
}

void BlitEngine::setRadialBlurColor(const std::array<float, 4>& color)
{
    m_settings.radialColor = color;
    updateEngines();
}

// The order matters: the composite samples the targets that the effects fill.
void BlitEngine::apply(RefPtr<Device>& device, int width, int height)
{
    runEffects(device);
    composite(device, width, height);
}

// Needs a successful initiate, for the quad and the variants. A full-size scene is composited
// straight into the window; a smaller one takes the detour through the upscale target.
void BlitEngine::composite(RefPtr<Device>& device, int width, int height)
{
    ASSERT(device != 0);
    ASSERT(width > 0 && height > 0);
    ASSERT(m_vbo != 0);
    if (!updateSceneScale()) {
        device->setBackbuffer(width, height);
        // Set even when the window was already the target: the drawable may differ from the
        // size the targets were made for.
        device->setViewport(0, 0, width, height);
        device->setScissor(0, 0, width, height);
        drawComposite(device, m_settings.noiseAmount);
        return;
    }
    // At the scene's size, then up to the window, where the grain goes on.
    device->setFramebuffer(m_upscaleTarget);
    // The grain is held back here, since it would otherwise be enlarged with the picture; the
    // upscaler gets the amount instead.
    drawComposite(device, 0.0f);
    const float s = m_settings.noiseTime * m_settings.noiseSpeed;
    const Perlin& noise = Perlin::instance();
    // The noise pair is computed as in drawComposite, so the grain moves alike on both paths. The
    // gain is floored at zero.
    m_upscaler->apply(device, m_upscaleTarget->getDrawnWidth(), m_upscaleTarget->getDrawnHeight(), width, height,
                      {noise.noise1(s), noise.noise1(s + 0.1f), m_settings.noiseAmount},
                      std::max(m_settings.gammaParams[1], 0.0f));
}

// Draws into whatever target the caller has bound. The variant index decides the program, its
// sampler set and which optional uniforms are sent.
void BlitEngine::drawComposite(RefPtr<Device>& device, float noiseAmount)
{
    const int index = getBlitProgramIndex();
    const RefPtr<Program>& program = m_programs[index];
    ASSERT(program != 0);
    ASSERT(m_samplerSets[index] != 0);
    MultiPassEngine::setScreenStates(device, BlendState());
    device->setProgram(program);
    program->setUniform1f("lut_fade", m_settings.lutFade);
    program->setUniform3f("distortParams", m_settings.distortParams[0], m_settings.distortParams[1],
                          m_settings.distortParams[2]);
    program->setUniform2fv("gammaParams", m_settings.gammaParams.data());
    const float s = m_settings.noiseTime * m_settings.noiseSpeed;
    const Perlin& noise = Perlin::instance();
    // Two samples 0.1 apart on the same noise curve give two differing values that both change
    // smoothly with time.
    program->setUniform3f("noiseParams", noise.noise1(s), noise.noise1(s + 0.1f), noiseAmount);
    program->setUniform2fv("SceneScale", m_sceneScale.data());
    // The grain picture is drawn one texel per pixel: its own texel size, not the window's.
    program->setUniform2f("invViewport", 1.0f / 256.0f, 1.0f / 256.0f);
    // The same two bits for which initiateComposite demands depth_buffer.
    if (index & (kDofBit | kSsaoBit))
        program->setUniform4fv("CameraRange", m_cameraRange.data());
    if (index & kDofBit) {
        std::array<float, 4> dof = m_settings.dofParams;
        // The width of the transition, such as 40 for sharp 10 and full 50. It goes into a copy,
        // so the stored record keeps its own fourth value.
        dof[3] = dof[2] - dof[1];
        program->setUniform4fv("DOFParams", dof.data());
    }
    device->setSamplerSet(m_samplerSets[index]);
    MultiPassEngine::drawQuad(device, m_vbo);
}

// Valid only after initiate has filled the slot. The sets go along on each call because the slot,
// not the engine, keeps them.
void BlitEngine::runEngine(RefPtr<Device>& device, Slot slot, int passes)
{
    EffectSlot& effect = m_slots[slot];
    ASSERT(effect.engine != 0);
    effect.engine->apply(device, effect.samplerSets, passes);
}

void BlitEngine::runEffects(RefPtr<Device>& device)
{
    // Must come first, as the engines below work with the scene share it sets.
    updateSceneScale();
    const auto on = [this](int effect) { return m_settings.effects[effect] != 0; };
    const auto& passes = m_settings.passes;
    // Motion blur and the plain blur fill the same target, so one replaces the other, and neither
    // runs without depth of field. The plain blur takes its count from the EFFECT_BLUR entry,
    // while motion blur makes a single pass.
    if (on(CompositeRecord::EFFECT_DOF)) {
        if (on(CompositeRecord::EFFECT_MOTION_BLUR))
            runEngine(device, SLOT_MOTION_BLUR, 1);
        else
            runEngine(device, SLOT_BLUR, passes[CompositeRecord::EFFECT_BLUR]);
    }
    // One target serves the whole glow family: the first effect on wins.
    if (on(CompositeRecord::EFFECT_GLOW))
        runEngine(device, SLOT_GLOW, passes[CompositeRecord::EFFECT_GLOW]);
    else if (on(CompositeRecord::EFFECT_LIGHT_STREAKS))
        runEngine(device, SLOT_LIGHT_STREAKS, passes[CompositeRecord::EFFECT_LIGHT_STREAKS]);
    else if (on(CompositeRecord::EFFECT_RADIAL_BLUR))
        runEngine(device, SLOT_RADIAL_BLUR, passes[CompositeRecord::EFFECT_RADIAL_BLUR]);
    if (on(CompositeRecord::EFFECT_SSAO)) {
        // The camera range is not part of the settings record, so updateEngines does not carry it;
        // it is handed over just before the pass, which picks up any change since the last frame.
        static_cast<SSAOEngine&>(*m_slots[SLOT_SSAO].engine).setCameraRange(m_cameraRange[0], m_cameraRange[1]);
        runEngine(device, SLOT_SSAO, 1);
    }
}
