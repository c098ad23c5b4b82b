#pragma once

#include "parts/ForwardScene.h"

#include "effects/ParticleSystem.h"
#include "math/Envelope.h"
#include "parts/BlastIslands.h"
#include "parts/LaserBeam.h"
#include "parts/MachineLegs.h"
#include "parts/Metaballs.h"
#include "parts/PipeLightBalls.h"
#include "parts/SkyAndSea.h"
#include "post/BlitEngine.h"
#include "showformats/LightwaveSceneLoader.h"

#include <string>
#include <vector>

// Beats 528 to 656: under a harsh late sun, islands west of the origin (a crater, three tech
// islands, an island that cracks open, a rig of 128 joints, a web of noise-shaken pipes). Until
// beat 576 a big walking machine stands in the sea and charges a laser at the islands; the
// blast lands on 576, the island cracks and a cluster of metaballs boils over the islands until
// 640. Light balls stream along the pipes and round eight circles, one of which flies to the
// machine from 560 to 570; clouds and a vortex of circles complete the scene.
class ChargeAndBlast : public ForwardScene
{
public:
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
        RING_SCALE,
        RING_OFFSET,
        RING_DISTORTION,
        FOOT_TRIGGER,
        TUBE_FLASH,
        TUBE_TRAVEL,
        WATER_PULSE,
        LASER,
        LIGHT_BALL_BRIGHTNESS,
        CIRCLE_SCALE,
        CIRCLE_OFFSET,
        VORTEX_ANGLE,
        VORTEX_RADIUS,
        GAMMA_Y,
        GAMMA_X,
        DAMAGE,
        DAMAGE_SCALE,
        METABALL_STRENGTH,
        NOISE_AMOUNT,
        ENVELOPE_COUNT = NOISE_AMOUNT
    };
    static constexpr float FIRST_BEAT = 528.0f;
    static constexpr float BLAST = 576.0f;
    static constexpr float METABALLS_END = 640.0f;
    static constexpr const char* SCENE_FILE = "data/scenes/charge_and_blast_baked_ik.lws";

    ChargeAndBlast() = default;
    ~ChargeAndBlast() override;

    void terminate() override;
    void onUpdate(float beat) override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    bool reload() override;

    void addPathParticle(int leg, const Vec3& foot, float beat);
    bool createLaser(const RefPtr<Node>& laserNode);

    const RefPtr<BlitEngine>& getBlitEngine() const { return m_blitEngine; }
    const RefPtr<MachineLegs>& getLegs() const { return m_legs; }
    const RefPtr<LaserBeam>& getLaser() const { return m_laser; }
    const RefPtr<PipeLightBalls>& getLightBalls() const { return m_lightBalls; }
    const RefPtr<Metaballs>& getMetaballs() const { return m_metaballs; }
    const std::vector<RefPtr<Node>>& getCameras() const { return m_cameras; }
    const RefPtr<Node>& getMainCamera() const { return m_mainCamera; }
    float envelope(int number, float beat) const { return m_envelopes[size_t(number - 1)]->evaluate(beat); }

protected:
    RefPtr<Scene> createScene() override;

private:
    bool readParameters();
    RefPtr<Node> buildTree();
    bool buildMachine(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root);
    bool buildEffects(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root);

    void selectCamera(float beat);
    // The scene and everything that lives from frame to frame, on the processor only; the
    // metaball field only when `withField`.
    void advance(float beat, bool withField);
    // Legs, sparks, light balls and the metaball field remember earlier frames: a frame far
    // from the last one starts them afresh and replays the beats that can still be seen, so it
    // shows what it would after any other frame.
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
    // Envelopes 1 to 28 of the parameter file, in number order.
    std::vector<RefPtr<Envelope>> m_envelopes;
    RefPtr<MachineLegs> m_legs;
    RefPtr<LaserBeam> m_laser;
    RefPtr<PipeLightBalls> m_lightBalls;
    RefPtr<Metaballs> m_metaballs;
    RefPtr<Framebuffer> m_shadowFbo;
    RefPtr<Program> m_cloudsProgram, m_waterProgram, m_ringProgram, m_spriteProgram, m_circlesProgram;
    RefPtr<Program> m_cloudParticleProgram, m_metaProgram;
    RefPtr<BlastIslands> m_islands;
    // The scene file while the scene is built; released after.
    RefPtr<LightwaveSceneLoader> m_sceneFile;
    float m_lastBeat = -1.0f;
};
