#pragma once

#include "parts/MachinePart.h"

#include "effects/ParticleSystem.h"
#include "parts/Greetings.h"
#include "parts/SteppedState.h"
#include "parts/TrailMarks.h"

#include <cstdint>
#include <string>
#include <vector>

// Beats 400 to 528: a machine of cuboid pieces wakes in a hazy afternoon sea and walks, rings
// flowing along its legs, tubes of light climbing them, its feet leaving marks on the water;
// light balls rise round it, a vortex of circles travels with it, and until beat 464 sixteen
// greetings fly in and assemble in the air. A shadow map seen from the last camera shadows
// the machine and its rings onto themselves and the sea.
class Awakening : public MachinePart
{
public:
    // The parameter file's envelopes by number.
    enum EnvelopeNumber
    {
        // After the common ones (MachinePart::CommonEnvelope, 1 to 7).
        DISTORT_Z = LUT_FADE + 1,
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

    Awakening();
    ~Awakening() override;

    void terminate() override;

    bool createGreetings();

    const RefPtr<ParticleSystem>& getLightBalls() const { return m_lightBalls; }
    const RefPtr<Greetings>& getGreetings() const { return m_greetings; }

    // Why the scene file's items cannot make this part's machine and cameras; empty when they
    // can. `binCount` is that of the machine's mesh.
    static std::string sceneFault(const std::vector<LightwaveItem>& items, int binCount);

protected:
    std::string shapeFault(const std::vector<LightwaveItem>& items, int binCount) const override;
    RefPtr<Node> buildTree() override;
    void selectCamera(float beat) override;
    void stepTo(float beat) override { m_carried.at(beat); }
    void restartCarried() override { m_carried.restart(); }
    // The legs, the light balls and the greetings at `beat`.
    void pose(float beat) override;
    bool upload(float beat) override;
    void updateComposite(float beat) override;

private:
    // The machine's opaque branches, the sea and sky (which they cover), then the blended ones.
    bool buildMachine(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root, const RefPtr<Node>& seaBranch);
    bool buildEffects(SceneBuilding::ResourceCheck& need, const RefPtr<Node>& root);
    // What the part carries on the beat grid: the marks the feet left, the light balls (each
    // one's start, goal, life rate, birth and brightness) and the random sequence they draw from.
    struct Carried
    {
        TrailMarks::State marks;
        std::vector<Particle> lightBalls;
        uint32_t random = 0;
    };
    bool createLightBalls();
    // The light balls as the part starts, the random sequence from its seed.
    Carried startState() const;
    void step(Carried& state, float beat);
    // Light balls whose life is over rise again from round the body.
    void bearLightBalls(Carried& state, float beat) const;

    RefPtr<ParticleSystem> m_circles;
    RefPtr<ParticleSystem> m_lightBalls;
    RefPtr<Greetings> m_greetings;
    SteppedState<Carried> m_carried;
};
