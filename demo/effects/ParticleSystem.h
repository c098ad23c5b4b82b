#pragma once

#include "math/Vec3.h"
#include "core/RefPtr.h"
#include "rend/VertexBuffer.h"

#include <vector>

// Twelve floats handed as they are to the particle shaders; what they mean is agreed
// between each part and its shader.
struct Particle
{
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 normal{0.0f, 0.0f, 0.0f};
    Vec3 color{0.0f, 0.0f, 0.0f};
    Vec3 tangent{0.0f, 0.0f, 1.0f};
};
static_assert(sizeof(Particle) == 48, "a particle is one 48-byte vertex");

// A fixed array of particles on the processor mirrored into a vertex buffer. No
// simulation of its own: parts write the particles each frame, then upload them.
class ParticleSystem : public Object
{
public:
    ParticleSystem() = default;

    // Appends `count` particles and sizes the buffer to the whole array. A later call
    // grows the buffer with the array, so an upload never writes past it.
    [[nodiscard]] bool initiate(int count);
    // Copies every particle into the buffer; false with a log line when the buffer cannot
    // be mapped or its contents were lost. Nothing to copy is not a failure. A part's frame
    // has no way to fail, so per frame the result is dropped on purpose (the log has the
    // line and the buffer keeps the last upload); at set-up it travels up.
    [[nodiscard]] bool upload();

    const RefPtr<VertexBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    int size() const { return static_cast<int>(m_particles.size()); }

    std::vector<Particle> m_particles;

private:
    RefPtr<VertexBuffer> m_vertexBuffer;
    // Particles the buffer has room for.
    int m_capacity = 0;
};
