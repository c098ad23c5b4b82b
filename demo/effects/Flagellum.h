#pragma once

#include "math/Vec3.h"
#include "rend/Mesh.h"
#include "core/Object.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// Whip-like creatures: chains of nodes dragged by their heads, drawn as flat strips from one
// dynamic mesh. The chains are a value (Chains) their owner carries from step to step: it moves
// every head, the chains follow at fixed segment length and are pushed out of one sphere, and
// each strip's first frame is carried along so the strip does not flip. The mesh is rewritten
// from whatever chains it is given.
class Flagellum : public Object
{
public:
    static constexpr int32_t CREATURE_COUNT = 10;
    static constexpr int32_t NODES_PER_CREATURE = 44;

    struct Creature
    {
        Vec3 head;
        // The frame of the strip's first node, carried from step to step so the strip does not
        // flip; valid once carryFrames has set it.
        Vec3 binormal;
        Vec3 normal;
        bool frameValid = false;
        float segmentLength = 1.f;
        // Half the strip's width.
        float size = 0.f;
        int32_t firstNode = 0;
        int32_t endNode = 0;
    };

    struct Chains
    {
        // Ten creatures of 44 nodes each, all at the origin.
        Chains();

        // Lays a creature out as a straight chain from its head along direction.
        void setCreature(int index, Vec3 head, float segmentLength, float size, Vec3 direction);
        // Moves a head; its first segment points along direction and the chain follows. Taken by
        // value: the head given may be one of the nodes this overwrites.
        void updateCreature(int index, Vec3 head, Vec3 direction);
        // Carries each strip's first frame on to where its first nodes lie now.
        void carryFrames();

        std::vector<Creature> creatures;
        std::vector<Vec3> nodes;
        // The sphere the chains are pushed out of; set before the creatures move.
        Vec3 obstacleCenter;
        float obstacleRadius = 0.f;
    };

    Flagellum() = default;

    // Makes the mesh. False, with one log line, when it was done before.
    [[nodiscard]] bool initiate();
    // Rewrites the strips from the chains, their frames carried one step further from where the
    // chains hold them (the chains keep theirs). False, with one log line, when the buffer
    // cannot be mapped or lost what was written.
    bool updateVertexBuffer(const Chains& chains);

    const RefPtr<Mesh>& getMesh() const { return m_mesh; }

private:
    RefPtr<Mesh> m_mesh;
};
