#pragma once

#include "showformats/CompositeRecord.h"

#include "rend/Device.h"
#include "rend/Framebuffer.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/Program.h"
#include "rend/RenderStates.h"
#include "rend/SamplerSet.h"
#include "rend/VertexBuffer.h"

#include <array>
#include <vector>

// Base of every screen-space effect: it draws full-screen quads into a temporary and a
// destination target, and its result stays in the destination's colour texture for the
// composite to sample.
class MultiPassEngine : public Object
{
public:
    using SamplerSets = std::vector<RefPtr<SamplerSet>>;

    ~MultiPassEngine() override;

    // Stores the targets and takes a reference to the shared quad, creating it on first
    // use. False with a log line when a target is missing or the quad cannot be made.
    [[nodiscard]] bool initiate(const RefPtr<Framebuffer>& dest, const RefPtr<Framebuffer>& temp);
    // Drops the targets and the quad; the shared quad goes too once nothing else holds it.
    void terminate();

    // Runs the effect. The sets are the ones the owner built for this engine, in the
    // order the engine documents; numPasses lies in 1..CompositeRecord::MAX_PASSES.
    virtual void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) = 0;
    // The engine's own fields of the composite settings record.
    virtual void readSettings(const CompositeRecord& record) = 0;
    virtual void writeSettings(CompositeRecord& record) const = 0;

    // The program and the scene's sampler set of the first step of the blurs that read the
    // scene: the picture at the destination's size (DownsampleEngine's program).
    void setDownsample(const RefPtr<Program>& program, const RefPtr<SamplerSet>& scene);

    // The share of the scene's textures the picture takes each way this frame ((1, 1) at full
    // size): the passes that read the scene read only that corner.
    void setSceneScale(float x, float y) { m_sceneScale = {x, y}; }
    const std::array<float, 2>& getSceneScale() const { return m_sceneScale; }

    const RefPtr<Framebuffer>& getDestination() const { return m_dest; }
    const RefPtr<Framebuffer>& getTemporary() const { return m_temp; }

    // The unit square (1,1), (0,1), (1,0), (0,0) as a triangle strip with one two-float
    // "POSITION": every effect and every composite draws it. Null when it cannot be made.
    static RefPtr<VertexBuffer> acquireQuad();
    // Drops the process-wide reference; engines still alive keep their own.
    static void releaseQuad();
    // Drops the process-wide reference when nothing else holds the quad.
    static void releaseUnusedQuad();
    static bool quadExists() { return s_quad != nullptr; }
    // Needs the program set: feeds it the quad and draws the strip.
    static void drawQuad(RefPtr<Device>& device, const RefPtr<VertexBuffer>& quad);
    // Screen passes own the whole target: no depth test and the default rasteriser,
    // whatever the scene left; only the blend state varies.
    static void setScreenStates(RefPtr<Device>& device, const BlendState& blend);

protected:
    static BlendState blendOff();
    // One plus one on colour, alpha dropped.
    static BlendState blendAdd();
    // One over the target's width and height.
    static void texelStep(const Framebuffer& target, float step[2]);

    void drawQuad(RefPtr<Device>& device) const { drawQuad(device, m_quad); }
    // The scene into the destination at its size, each fetch weighted by `weight` (threshold
    // rgb, gain a): what the engine's own draws then blur.
    void downsample(RefPtr<Device>& device, const float weight[4]) const;
    // Blur rounds at a quarter of the window's size standing for `passes` rounds at half of
    // it, where the picture was blurred before: as many rounds as that takes (a quarter of
    // them, rounded up), each stretched to blur as far as the rounds it stands for.
    static int quarterRounds(int passes);
    static float quarterStretch(int passes);
    // Draws with every channel kept as it is: what later draws of a weighted effect get.
    static constexpr float PLAIN[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    RefPtr<Framebuffer> m_temp;
    RefPtr<Framebuffer> m_dest;
    RefPtr<VertexBuffer> m_quad;
    RefPtr<Program> m_downsampleProgram;
    RefPtr<SamplerSet> m_downsampleScene;
    std::array<float, 2> m_sceneScale = {1.0f, 1.0f};

private:
    static VertexBuffer* s_quad;
};
