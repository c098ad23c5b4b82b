#pragma once

#include "effects/ParticleSystem.h"
#include "math/Vec3.h"
#include "core/Object.h"
#include "core/RefPtr.h"

// The marks a walking machine's feet leave on the water: 32 slots per leg, written in turn
// while a foot touches and moves, each growing from size 1 to 9 and fading over 16 beats.
// Particle layout: position on the water, normal straight above it (the mark's axis), color.x
// the beat it was written, tangent = (size, brightness, fading rate per beat).
class TrailMarks : public Object
{
public:
    static constexpr int LEGS = 4;
    static constexpr int MARKS_PER_LEG = 32;
    static constexpr int MARKS = LEGS * MARKS_PER_LEG;

    // Slot counters and the particles; every slot starts as a mark faded long ago, so none
    // shows before a foot wrote it. False with a log line when the buffer cannot be made.
    bool initiate();
    // Back to no mark written, in the same buffer.
    void restart();
    // One mark for `leg` at the foot, when at least a beat has passed since the leg's last mark
    // and the foot moved more than a quarter unit since the previous call.
    void addPathParticle(int leg, const Vec3& foot, float beat);
    // Sizes and brightnesses at the beat.
    void update(float beat);
    bool upload() { return m_pathParticles->upload(); }

    const RefPtr<ParticleSystem>& getParticles() const { return m_pathParticles; }
    int getTrailCount(int leg) const { return m_trailCount[leg]; }

private:
    RefPtr<ParticleSystem> m_pathParticles;
    float m_trailNextBeat[LEGS] = {};
    int32_t m_trailCount[LEGS] = {};
    Vec3 m_trailLastPosition[LEGS];
};
