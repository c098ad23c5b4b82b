/*
 * Keeps a growing particle array and the stream-draw vertex buffer that receives a copy of it.
 * Calling initiate extends the array first, then replaces the buffer only if the old one is too
 * small; upload maps the buffer and copies the whole array over it. Both leave the buffer unbound
 * on each path that bound it. Room is counted in particles in m_capacity, while the buffer calls
 * take bytes.
 */
#include "effects/ParticleSystem.h"

#include "core/Log.h"
#include "formats/VertexSemantic.h"

#include <cstring>

bool ParticleSystem::initiate(int count)
{
    if (count < 0) {
        Log::instance().writeFormatted("ParticleSystem::initiate: negative particle count %d", count);
        return false;
    }
    m_particles.resize(m_particles.size() + static_cast<size_t>(count));
    // Room is compared with the grown array, not with count: initiate(0) makes room for one
    // particle, so a following initiate(1) keeps that buffer.
    if (m_vertexBuffer && m_capacity >= size())
        return true;

    RefPtr<VertexBuffer> buffer = new VertexBuffer();
    buffer->setStride(sizeof(Particle));
    // Offsets are in bytes: each attribute is three 4-byte floats, so they advance by 12 and must
    // follow the field order of Particle.
    buffer->addAttribute(VS_POSITION, 0, 3);
    buffer->addAttribute(VS_NORMAL, 12, 3);
    buffer->addAttribute(VS_COLOR, 24, 3);
    buffer->addAttribute(VS_TANGENT, 36, 3);
    buffer->create();
    buffer->bind();
    // GL refuses a zero-sized store on some drivers; one particle's room costs nothing.
    const int room = size() > 0 ? size() : 1;
    const bool stored = buffer->bufferData(BufferObject::USAGE_STREAM_DRAW,
                                           static_cast<GLsizeiptr>(room) * static_cast<GLsizeiptr>(sizeof(Particle)), nullptr);
    buffer->unbind();
    if (!stored) {
        Log::instance().writeFormatted("ParticleSystem::initiate: unable to allocate room for %d particles", room);
        return false;
    }
    // The members change only once storage exists, so a failed allocation keeps the previous
    // buffer. Growth makes a new buffer object, so a holder of the old pointer has to fetch it
    // again.
    m_vertexBuffer = buffer;
    m_capacity = room;
    return true;
}

bool ParticleSystem::upload()
{
    if (m_particles.empty() || !m_vertexBuffer)
        return true;
    const size_t bytes = m_particles.size() * sizeof(Particle);
    m_vertexBuffer->bind();
    void* target = m_vertexBuffer->mapRange(0, static_cast<GLintptr>(bytes));
    if (!target) {
        m_vertexBuffer->unbind();
        Log::instance().writeLine("ParticleSystem::upload: unable to map the vertex buffer");
        return false;
    }
    std::memcpy(target, m_particles.data(), bytes);
    // Unmapping can report that the contents were lost, so the copy counts as done only after this
    // result.
    const bool kept = m_vertexBuffer->unmap();
    m_vertexBuffer->unbind();
    if (!kept)
        Log::instance().writeLine("ParticleSystem::upload: the vertex buffer was lost while mapped");
    return kept;
}
