#pragma once

#include "io/ShaderLoader.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/UniformBuffer.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <GL/glew.h>

#include <string>
#include <vector>

// A program of the built data tree ("skydome", "waterisland/water"), compiled; with
// `vertexOnly` the fragment stage is left out (for transform feedback of `varyings`).
inline RefPtr<Program> dataProgram(const std::string& name, bool vertexOnly = false,
                                   const std::vector<const char*>& varyings = {})
{
    const std::string base = builtDataPath() + "/shaders/";
    RefPtr<ShaderLoader> loader = new ShaderLoader();
    loader->setBaseDirectory(base);
    RefPtr<Program> program = new Program();
    program->setName(name);
    program->setVertexShader(loader->load(base + name + ".vs", Shader::STAGE_VERTEX));
    if (!vertexOnly)
        program->setFragmentShader(loader->load(base + name + ".fs", Shader::STAGE_FRAGMENT));
    if (!program->compile(int(varyings.size()), varyings.data()))
        return nullptr;
    return program;
}

// A ring of `count` blocks of `blockSize` bytes with storage, block 0 current.
inline RefPtr<UniformBuffer> blockRing(int blockSize, int count)
{
    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(blockSize);
    ring->setBlockCount(count);
    ring->create();
    ring->bind();
    ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    return ring;
}

// Floats of a buffer from a byte offset, read back from GL.
inline std::vector<float> bufferFloats(BufferObject& buffer, GLintptr offset, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    buffer.bind();
    glGetBufferSubData(buffer.getNativeTarget(), offset, GLsizeiptr(count * sizeof(float)), values.data());
    buffer.unbind();
    return values;
}
