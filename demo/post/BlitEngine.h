#pragma once

#include "showformats/CompositeRecord.h"
#include "post/MultiPassEngine.h"
#include "post/UpscaleEngine.h"

#include "rend/Device.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/SamplerSet.h"
#include "rend/VertexBuffer.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class Envelope;

// A part's whole post-processing chain: the screen effects its settings switch on, then
// one composite draw into the window's back buffer that combines the scene with their
// results, the colour grading table, film grain, distortion and gamma. Effects are
// addressed by CompositeRecord::Effect.
class BlitEngine : public Object
{
public:
    static constexpr int VARIANT_COUNT = 8;
    // Engine slots, in the order of their blocks in the settings record.
    enum Slot
    {
        SLOT_BLUR,
        SLOT_GLOW,
        SLOT_LIGHT_STREAKS,
        SLOT_SSAO,
        SLOT_MOTION_BLUR,
        SLOT_RADIAL_BLUR,
        SLOT_COUNT
    };

    BlitEngine() = default;
    ~BlitEngine() override;

    // Finds the composite programs, the engines' programs, the render targets and the
    // textures in the libraries and builds the engines and every sampler set. False
    // with a log line naming what is missing.
    [[nodiscard]] bool initiate(const std::string& lutName = "color_map5.png");
    void terminate();

    // The settings record at the stream's position, the engines' blocks included. False
    // with one log line naming the file, and nothing changed, when the record is short or
    // a pass count lies outside 1..CompositeRecord::MAX_PASSES.
    bool readFromStream(std::istream& in, const std::string& fileName);
    bool writeToStream(std::ostream& out) const;
    // The settings record at the stream's position into `record` alone, checked as
    // readFromStream checks it: a part reads its whole file before it changes anything.
    static bool readSettings(std::istream& in, const std::string& fileName, CompositeRecord& record);
    // Takes every setting of the record, the engines' blocks included. False with a log line,
    // and nothing changed, when a pass count lies outside 1..CompositeRecord::MAX_PASSES.
    bool setSettings(const CompositeRecord& record);

    // Runs the effects that are on, then draws the composite into the window's back
    // buffer, width x height being the drawable's real size. When the scene was drawn in a
    // corner of its target only (Framebuffer::setDrawnSize of "backbuffer": a frame at a
    // reduced scale), the composite is drawn at that size into "upscale" and scaled up to
    // the window (UpscaleEngine), the grain added at the window's size.
    void apply(RefPtr<Device>& device, int width, int height);
    // The two halves of apply, for measuring them apart.
    void runEffects(RefPtr<Device>& device);
    void composite(RefPtr<Device>& device, int width, int height);

    void setEffect(int effect, bool on);
    bool getEffect(int effect) const;
    // False with a log line outside 1..CompositeRecord::MAX_PASSES.
    bool setPassCount(int effect, int passes);
    int getPassCount(int effect) const;
    // The composite variant the switches choose: bit 0 ambient occlusion, bit 1 glow,
    // light streaks or radial blur, bit 2 depth of field.
    static int blitProgramIndex(const std::array<uint8_t, CompositeRecord::EFFECT_COUNT>& effects);
    int getBlitProgramIndex() const { return blitProgramIndex(m_settings.effects); }
    static const char* getVariantName(int index);

    // What the parts change while they run.
    void setNoiseTime(float time) { m_settings.noiseTime = time; }
    void setNoiseAmount(float amount) { m_settings.noiseAmount = amount; }
    void setLutFade(float fade) { m_settings.lutFade = fade; }
    // Far must lie beyond near.
    void setCameraRange(float nearZ, float farZ);
    void setGammaParams(float gamma, float gain) { m_settings.gammaParams = {gamma, gain}; }
    // Gamma and gain from the part's curves at `beat`. With flashes reduced, the gain is
    // limited so that the picture's exposure (the gain times gamma's lift of mid-grey) rises
    // and falls by at most EXPOSURE_RATE a beat: a white-out becomes a quick fade.
    void setGammaCurves(float beat, const Envelope& gamma, const Envelope& gain);
    // The exposure the curves give at `beat`, limited when flashes are reduced.
    static float exposure(float beat, const Envelope& gamma, const Envelope& gain);

    // The viewer's choice for the whole show, made once before the parts draw.
    static void setReduceFlashing(bool reduce) { s_reduceFlashing = reduce; }
    static bool reducesFlashing() { return s_reduceFlashing; }
    // A fade from black to full exposure takes at least two beats (0.75 s) either way.
    static constexpr float EXPOSURE_RATE = 0.5f;
    void setDistortParams(float x, float y, float z) { m_settings.distortParams = {x, y, z}; }
    // Focus distance, half depth of the sharp zone, distance of complete blur.
    void setDOFParams(float focus, float sharp, float full);
    void setGlowColor(const std::array<float, 4>& color);
    void setRadialBlurOrigin(float x, float y);
    void setRadialBlurColor(const std::array<float, 4>& color);

    // Everything the record holds, as set; the engines hold copies of their blocks.
    const CompositeRecord& getSettings() const { return m_settings; }
    const std::array<float, 4>& getCameraRange() const { return m_cameraRange; }
    // Null before initiate.
    const RefPtr<MultiPassEngine>& getEngine(Slot slot) const { return m_slots[slot].engine; }
    // Null before initiate.
    UpscaleEngine* getUpscaler() const { return m_upscaler.get(); }

private:
    struct EffectSlot
    {
        RefPtr<MultiPassEngine> engine;
        MultiPassEngine::SamplerSets samplerSets;
    };

    bool initiateComposite(const std::string& lutName);
    bool initiateEngines();
    bool initiateUpscale();
    // The scene's drawn share of its target, handed to the engines; true when below full size.
    bool updateSceneScale();
    void drawComposite(RefPtr<Device>& device, float noiseAmount);
    void runEngine(RefPtr<Device>& device, Slot slot, int passes);
    // Hands the engines their blocks of the settings.
    void updateEngines();

    RefPtr<VertexBuffer> m_vbo;
    RefPtr<Framebuffer> m_scene;
    RefPtr<Framebuffer> m_upscaleTarget;
    RefPtr<UpscaleEngine> m_upscaler;
    std::array<float, 2> m_sceneScale = {1.0f, 1.0f};
    std::array<RefPtr<Program>, VARIANT_COUNT> m_programs;
    std::array<RefPtr<SamplerSet>, VARIANT_COUNT> m_samplerSets;
    std::array<EffectSlot, SLOT_COUNT> m_slots;
    CompositeRecord m_settings;
    // Near, far, far - near, -near * far.
    std::array<float, 4> m_cameraRange = {1.0f, 1024.0f, 1023.0f, -1024.0f};

    static bool s_reduceFlashing;
};
