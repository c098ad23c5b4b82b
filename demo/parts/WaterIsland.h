#pragma once

#include "effects/AtmosphereModel.h"
#include "effects/Flagellum.h"
#include "effects/LensFlare.h"
#include "effects/ParticleSystem.h"
#include "effects/WaterModel.h"
#include "math/Envelope.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "parts/ForwardScene.h"
#include "parts/FreezeFrame.h"
#include "parts/IslandCreature.h"
#include "parts/SteppedState.h"
#include "post/BlitEngine.h"
#include "rend/UniformBuffer.h"
#include "showformats/LightwaveSceneLoader.h"

#include <array>
#include <cstdint>
#include <vector>

// Beats 192 to 400: a small island in an open sea under a moving morning sun. A cuboid
// floats on the waves with ten creatures trailing from it, pops its sides and blocks out,
// and is snapshotted into sprites in three bursts; ribbons run over the water, pipes,
// grass and flowers grow on the island, light balls rise to the stones around it.
class WaterIsland : public ForwardScene
{
public:
    static constexpr float FIRST_BEAT = 192.f;
    static constexpr float LAST_BEAT = 400.f;
    static constexpr int ENVELOPE_COUNT = 25;
    static constexpr int CREATURE_COUNT = Flagellum::CREATURE_COUNT;
    static constexpr int BUBBLES_PER_CREATURE = 24;
    static constexpr int STONE_COUNT = 64;
    static constexpr int CIRCLE_COUNT = 2048;
    static constexpr int SCENE_CAMERA_COUNT = 6;
    static constexpr int FREEZE_FRAME_COUNT = 28;
    // How far the freeze camera stands from the cuboid.
    static constexpr float FREEZE_DISTANCE = 9.5f;

    // The parameter file's envelopes, in file order.
    enum EnvelopeRole
    {
        ENV_CAMERA,
        ENV_LUT_FADE,
        ENV_DISTORT_Z,
        ENV_DISTORT_Y,
        ENV_CREATURE_FADE,
        ENV_FIELD_OF_VIEW,
        ENV_DOF_FOCUS,
        ENV_DOF_SHARP,
        ENV_DOF_FULL,
        ENV_SHOCKWAVE_SCALE,
        ENV_SHOCKWAVE_DISTORT,
        ENV_BLOCK_BUMP,
        ENV_TIME_OF_DAY,
        ENV_FLARE,
        ENV_SIDE_SPIN,
        ENV_SIDE_BUMP,
        ENV_CUBOID_TIME,
        ENV_FLOWER_SIZE,
        ENV_PIPE_GROW,
        ENV_RIBBON_TIME,
        ENV_GAMMA_Y,
        ENV_GAMMA_X,
        ENV_LINES_EXTRUDE,
        ENV_LINES_FLASH,
        ENV_WATER_TIME,
    };

    WaterIsland();
    ~WaterIsland() override;

    void terminate() override;
    void onUpdate(float beat) override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    bool reload() override;
    // Sprite sizes and fades of the snapshots, and the freeze camera's place.
    void updateFreezeFrames(float beat);

    // floor(value) as an index into `count` cameras; anything not below the count,
    // negative values included, is the last one.
    static size_t cameraIndex(float value, size_t count);
    // The horizontal direction from `eye` to `target`; `previous` where there is none
    // (the eye straight above or below the target).
    static Vec3 horizontalDirection(const Vec3& eye, const Vec3& target, const Vec3& previous);
    // The point in normalised device coordinates; false when it lies on or behind the
    // eye's plane, where the division has no meaning.
    static bool projectToScreen(const Mat4& projection, const Mat4& view, const Vec3& point, Vec2& screen);

    const std::vector<RefPtr<Camera>>& getCameras() const { return m_cameras; }
    const std::vector<FreezeFrame>& getFreezeFrames() const { return m_freezeFrames; }
    const RefPtr<ParticleSystem>& getFreezeParticles() const { return m_freezeParticles; }
    const RefPtr<ParticleSystem>& getFlowers() const { return m_flowers; }
    const std::vector<IslandCreature>& getCreatures() const { return m_carried.state().creatures; }
    const RefPtr<Node>& getCuboid() const { return m_cuboid; }
    const RefPtr<LensFlare>& getLensFlare() const { return m_lensFlare; }
    const RefPtr<BlitEngine>& getBlitEngine() const { return m_blitEngine; }
    const RefPtr<Envelope>& getEnvelope(EnvelopeRole role) const { return m_envelopes[size_t(role)]; }

protected:
    RefPtr<Scene> createScene() override;

private:
    // Scene building, in the order it runs.
    bool checkItems(const LightwaveSceneLoader& loader) const;
    bool initiateSkyAndSea();
    bool createCreatures(const LightwaveSceneLoader& loader);
    bool createIslandPipes(const LightwaveSceneLoader& loader);
    bool readParameterFile();
    bool createLightBalls();
    bool createFlowerBed();
    bool createCircles();
    bool createFreezeFrames();
    RefPtr<Node> createBranches(const LightwaveSceneLoader& loader);

    // What the part carries on the beat grid: the creatures with their chains and bubbles, the
    // light balls, the random sequence their births draw from, the freeze camera's bearing and
    // place (it trails the cuboid while it is the camera looking), and where the freeze camera
    // and the cuboid stood at each snapshot's beat.
    struct Carried
    {
        std::vector<IslandCreature> creatures;
        Flagellum::Chains chains;
        std::vector<Particle> bubbles;
        std::vector<Particle> lightBalls;
        uint32_t random = 0xDEADBEEFu;
        Vec3 freezeDirection{0.f, 0.f, -1.f};
        Vec3 freezeEye;
        std::array<Vec3, FREEZE_FRAME_COUNT> snapshotEye{};
        std::array<Vec3, FREEZE_FRAME_COUNT> snapshotCuboid{};
    };

    // Per-frame work.
    float envelope(EnvelopeRole role, float beat) const;
    float waterTime(float beat) const;
    void setProgramUniforms(RefPtr<Device>& device, float beat);
    // The sky's block at `beat` seen from `eye`.
    void setSky(float beat, const Vec3& eye);
    Camera& cameraAt(float beat) const;
    // The cuboid, the freeze camera and then the whole scene at `beat`.
    void poseScene(const Carried& state, float beat);
    void step(Carried& state, float beat);
    // The creatures follow the cuboid; bubbles and light balls whose life is over are born again.
    void stepCreatures(Carried& state, float beat) const;
    void stepLightBalls(Carried& state, float beat) const;
    // The creatures, their bubbles and the light balls of `state` at `beat`, to the GPU.
    void poseCreatures(const Carried& state, float beat);
    void poseLightBalls(const Carried& state, float beat);
    // The cuboid alone, with the sea it rides at that beat.
    void placeCuboidAt(float beat);
    // Where the freeze camera stands, FREEZE_DISTANCE from the cuboid and level with it, on the
    // side of the camera looking at `beat` (its own last place when it is that camera).
    Vec3 freezeEye(const Carried& state, float beat, Vec3& direction) const;
    void placeFreezeCamera(const Vec3& eye);
    void animateFlowers(float beat);
    void captureFreezeFrames(RefPtr<Device>& device, float beat);
    void renderFreezeFrame(RefPtr<Device>& device, const FreezeFrame& frame);
    void applyComposite(RefPtr<Device>& device, float beat, bool sunOnScreen);

    std::vector<RefPtr<Camera>> m_cameras;
    RefPtr<Camera> m_freezeCamera;
    RefPtr<Framebuffer> m_freezeTarget;
    // The snapshot each atlas tile holds, -1 for none yet.
    std::array<int, FreezeFrame::TILE_COUNT> m_tileHolds{};
    RefPtr<AtmosphereModel> m_atmosphere;
    RefPtr<UniformBuffer> m_atmosphereBuffer;
    RefPtr<WaterModel> m_water;
    RefPtr<UniformBuffer> m_waterBuffer;
    RefPtr<LensFlare> m_lensFlare;
    RefPtr<BlitEngine> m_blitEngine;
    RefPtr<ParticleSystem> m_lightBalls;
    RefPtr<ParticleSystem> m_bubbles;
    RefPtr<ParticleSystem> m_flowers;
    RefPtr<ParticleSystem> m_freezeParticles;
    RefPtr<ParticleSystem> m_circles;
    RefPtr<Flagellum> m_flagellum;
    RefPtr<Node> m_cuboid;
    std::vector<FreezeFrame> m_freezeFrames;
    std::array<RefPtr<Envelope>, ENVELOPE_COUNT> m_envelopes;

    // The carried state while the scene is built, then stepped.
    Carried m_start;
    SteppedState<Carried> m_carried;
    Vec2 m_sunOnScreen{0.f, 0.f};
};
