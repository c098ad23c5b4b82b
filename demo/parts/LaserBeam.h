#pragma once

#include "effects/ParticleSystem.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "scenegraph/Node.h"

#include <cstdint>
#include <vector>

// The laser a machine piece fires: 512 sparks leaving the piece towards a point two units
// down its parent's y axis, each travelling 20 units along the beam over its life while it
// spreads sideways. Which sparks live is carried state (State, born on the beat grid); where
// they fly at a beat is drawn from it and the piece. Particle layout: position; normal = the
// spark's sideways offset; color = (birth beat, life rate per beat, brightness); tangent =
// (size, beam value, life 0 to 1). The beam itself, which the sparks stream along, is two
// segments drawn by the same program, told from sparks by a life of BEAM_MARK (a spark's is
// never below -2): position and normal are the segment's ends, color its colour, tangent =
// (half width, strength, BEAM_MARK). A hot narrow core and a wide orange glow round it, both
// reaching from the piece into what it aims at, grow with the laser's value and flicker on the
// beat grid, so the beam reads from afar.
class LaserBeam : public Object
{
public:
    static constexpr int SPARKS = 512;
    static constexpr int BEAM_SEGMENTS = 2;
    static constexpr float BEAM_MARK = -16.0f;
    // How far the beam reaches: past the twenty units the sparks fly, into its target.
    static constexpr float BEAM_REACH = 26.0f;

    // The sparks (normal and color as above) and the random sequence their births draw from.
    struct State
    {
        std::vector<Particle> sparks;
        uint32_t random = 0;
    };

    // Takes the piece and seeds the sparks. False with a log line when the piece is missing,
    // has no parent (the beam's aim) or a laser already has a piece.
    bool create(const RefPtr<Node>& laserNode);
    // The sparks as create seeded them, the random sequence from its seed.
    State startState() const;
    // A step of the beat grid at `beat`, the piece updated to it, with the laser envelope's
    // `value`: sparks whose life is over are born again only while the value is above 0.
    void step(State& state, float beat, float value) const;
    // The sparks of `state` where they fly at `beat`, and the beam at `beat` for the laser's
    // `value`, on the processor.
    void pose(const State& state, float beat, float value);
    bool upload() { return m_laserParticles->upload() && m_beamSegments->upload(); }

    // The beam's direction and two unit vectors across it, from the piece's world matrices.
    // A beam with no length points down; a vertical one takes world x across it.
    static void beamAxes(const Vec3& from, const Vec3& to, Vec3& direction, Vec3& across, Vec3& across2);

    const RefPtr<Node>& getLaserNode() const { return m_laserNode; }
    const RefPtr<ParticleSystem>& getParticles() const { return m_laserParticles; }
    const RefPtr<ParticleSystem>& getBeam() const { return m_beamSegments; }

private:
    // Where the beam leaves the piece and the point it aims at, from their world matrices.
    void beam(Vec3& from, Vec3& direction, Vec3& across, Vec3& across2) const;
    // The beam's segments at `beat` for the laser's `value`, from the piece along `direction`.
    void poseBeam(const Vec3& from, const Vec3& direction, float beat, float value);

    RefPtr<Node> m_laserNode;
    RefPtr<ParticleSystem> m_laserParticles;
    RefPtr<ParticleSystem> m_beamSegments;
};
