#pragma once

#include "parts/ForwardScene.h"

#include "effects/ParticleSystem.h"
#include "math/Envelope.h"
#include "parts/Greetings.h"
#include "parts/MachineLegs.h"
#include "parts/SkyAndSea.h"
#include "post/BlitEngine.h"
#include "showformats/LightwaveSceneLoader.h"

#include <cstdint>
#include <vector>

// Beats 400 to 528: a machine of cuboid pieces wakes in a hazy afternoon sea and walks, rings
// flowing along its legs, tubes of light climbing them, its feet leaving marks on the water;
// light balls rise round it, a vortex of circles travels with it, and until beat 464 sixteen
// greetings fly in and assemble in the air. A shadow map seen from the last camera shadows
// the machine and its rings onto themselves and the sea.
class Awakening : public ForwardScene
{
public:
    // The parameter file's envelopes by number.
    enum EnvelopeNumber
    {
        TIME_OF_DAY = 1,
        CAMERA_SELECT,
        FIELD_OF_VIEW,
        DOF_FOCUS,
        DOF_SHARP,
        DOF_FULL,
        LUT_FADE,
        DISTORT_Z,
        DISTORT_Y,
        WATER_PULSE,
        RING_SCALE,
        RING_OFFSET,
        RING_DISTORTION,
        FOOT_TRIGGER,
        TUBE_FLASH,
        TUBE_TRAVEL,
        WAVE_0,
        WAVE_1,
        WAVE_2,
        CIRCLE_SCALE,
        CIRCLE_OFFSET,
        VORTEX_ANGLE,
        VORTEX_RADIUS,
        LIGHT_BALL_BRIGHTNESS,
        GAMMA_Y,
        GAMMA_X,
        GREETING_INDEX,
        GREETING_TRAVEL,
        DISTORT_X,
        ENVELOPE_COUNT = DISTORT_X
    };
    static constexpr float FIRST_BEAT = 400.0f;
    static constexpr float GREETINGS_END = 464.0f;
    static constexpr const char* SCENE_FILE = "data/scenes/transformation_baked_ik.lws";

    Awakening() = default;
    ~Awakening() override;

    void terminate() override;
    void onUpdate(float beat) override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    bool reload() override;

    void addPathParticle(int leg, const Vec3& foot, float beat);
    bool createGreetings();

    const RefPtr<BlitEngine>& getBlitEngine() const { return m_blitEngine; }
    const RefPtr<MachineLegs>& getLegs() const { return m_legs; }
    const RefPtr<ParticleSystem>& getLightBalls() const { return m_lightBalls; }
    const RefPtr<Greetings>& getGreetings() const { return m_greetings; }
    const std::vector<RefPtr<Node>>& getCameras() const { return m_cameras; }
    const RefPtr<Node>& getMainCamera() const { return m_mainCamera; }
    float envelope(int number, float beat) const { return m_envelopes[size_t(number - 1)]->evaluate(beat); }

    // Why the scene file's items cannot make this part's machine and cameras; empty when they
    // can. `binCount` is that of the machine's mesh.
    static std::string sceneFault(const std::vector<LightwaveItem>& items, int binCount);

protected:
    RefPtr<Scene> createScene() override;

private:
    bool readParameters();
    RefPtr<Node> buildTree();
    bool buildMachine(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root);
    bool buildEffects(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root);
    void createLightBalls();
    // The light balls as the part starts, the random sequence from its seed.
    void seedLightBalls();

    // The camera, its field of view, the sky and the sea for the frame.
    void selectCamera(float beat);
    // The scene, the legs, the light balls and the greetings at `beat`, on the processor only.
    void advance(float beat);
    void updateLightBalls(float beat);
    // The trail marks, light balls and greetings remember earlier frames: a frame far from the
    // last one starts them afresh and replays the beats that can still be seen, so it shows
    // what it would after any other frame.
    void catchUp(float beat);
    // Everything that lives from frame to frame as it is when the part starts.
    void restart();
    bool upload(float beat);
    void setProgramUniforms(RefPtr<Device>& device, float beat);
    void updateComposite(float beat);

    RefPtr<Node> m_mainCamera;
    RefPtr<Node> m_shadowCamera;
    std::vector<RefPtr<Node>> m_cameras;
    RefPtr<BlitEngine> m_blitEngine;
    RefPtr<SkyAndSea> m_skyAndSea;
    // Envelopes 1 to 29 of the parameter file, in number order.
    std::vector<RefPtr<Envelope>> m_envelopes;
    RefPtr<MachineLegs> m_legs;
    RefPtr<ParticleSystem> m_circles;
    RefPtr<ParticleSystem> m_lightBalls;
    uint32_t m_random = 0xDEADBEEFu;
    RefPtr<Greetings> m_greetings;
    RefPtr<Framebuffer> m_shadowFbo;
    RefPtr<Program> m_cloudsProgram, m_waterProgram, m_ringProgram, m_spriteProgram, m_circlesProgram;
    // The scene file while the scene is built; released after.
    RefPtr<LightwaveSceneLoader> m_sceneFile;
    float m_lastBeat = -1.0f;
};
