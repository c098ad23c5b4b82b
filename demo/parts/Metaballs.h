#pragma once

#include "effects/CubeGrid.h"
#include "effects/ParticleSystem.h"
#include "math/Envelope.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "scene/ChannelController.h"

#include <cstdint>

// 128 soft balls bubbling along a looping path inside a 26-unit cube grid that stands over the
// islands: the field fades to half every frame instead of being cleared, so the surface
// trails its balls. Records: position, normal.x = distance to the camera, color = the ball's
// wobble, tangent = (strength, 0.5, its offset along the path in beats).
class Metaballs : public Object
{
public:
    static constexpr int BALLS = 128;
    static constexpr float GRID_SIZE = 26.0f;

    // The path from the x, y and z channels of the scene's "Blobs" item (held from its first
    // key, repeating after its last). False with a log line when the grid or buffers cannot be
    // made.
    bool create(const ChannelArray& blobChannels);
    // Fades the field to half and adds every ball at `beat` with strength `g`.
    void update(float beat, float strength, const Vec3& eye);
    // An empty field and the balls as create seeded them, the random sequence from its seed.
    void restart();
    // The surface of the field into the grid's vertex buffer.
    bool polygonize() { return m_cubeGrid->polygonize(1.0f); }

    const RefPtr<CubeGrid>& getCubeGrid() const { return m_cubeGrid; }
    const RefPtr<ParticleSystem>& getBlobs() const { return m_blobs; }

private:
    RefPtr<Envelope> m_blobPath[3];
    RefPtr<CubeGrid> m_cubeGrid;
    RefPtr<ParticleSystem> m_blobs;
    uint32_t m_blobRandom = 12345678u;
};
