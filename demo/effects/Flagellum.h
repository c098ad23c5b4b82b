#pragma once

#include "math/Vec3.h"
#include "rend/Mesh.h"
#include "core/Object.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// Whip-like creatures: chains of nodes dragged by their heads, drawn as flat strips from one
// dynamic mesh. Each frame the part moves every head, the chains follow at fixed segment
// length and are pushed out of one sphere, and the vertex buffer is rewritten.
class Flagellum : public Object
{
public:
    static constexpr int32_t CREATURE_COUNT = 10;
    static constexpr int32_t NODES_PER_CREATURE = 44;

    struct Creature
    {
        Vec3 head;
        // The frame of the strip's first node, carried from frame to frame so the strip
        // does not flip; valid once updateVertexBuffer has set it.
        Vec3 binormal;
        Vec3 normal;
        bool frameValid = false;
        float segmentLength = 1.f;
        // Half the strip's width.
        float size = 0.f;
        int32_t firstNode = 0;
        int32_t endNode = 0;
    };

    Flagellum() = default;

    // Makes the creatures, their nodes and the mesh. False, with one log line, when it
    // was done before.
    bool initiate();
    // Lays a creature out as a straight chain from its head along direction.
    void setCreature(int index, Vec3 head, float segmentLength, float size, Vec3 direction);
    // Moves a head; its first segment points along direction and the chain follows. Taken by
    // value: the head given may be one of the nodes this overwrites.
    void updateCreature(int index, Vec3 head, Vec3 direction);
    // Rewrites the strips from the nodes; once per frame after the creatures moved. False,
    // with one log line, when the buffer cannot be mapped or lost what was written.
    bool updateVertexBuffer();
    // Forgets the carried strip frames: the next updateVertexBuffer starts every strip again
    // from its nodes, as after initiate. For replaying the creatures from a known state.
    void resetFrames();

    const RefPtr<Mesh>& getMesh() const { return m_mesh; }
    const std::vector<Creature>& getCreatures() const { return m_creatures; }
    const std::vector<Vec3>& getNodes() const { return m_nodes; }

    // The sphere the chains are pushed out of; the part sets it every frame before the
    // creatures move.
    Vec3 m_obstacleCenter;
    float m_obstacleRadius = 0.f;

private:
    RefPtr<Mesh> m_mesh;
    std::vector<Creature> m_creatures;
    std::vector<Vec3> m_nodes;
};
