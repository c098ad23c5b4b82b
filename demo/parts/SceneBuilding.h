#pragma once

#include "rend/Mesh.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"
#include "rend/UniformBuffer.h"
#include "scenegraph/Node.h"

#include <initializer_list>
#include <string>
#include <utility>

// What the parts do over and over while they build their scene graphs: look resources up
// by name (a missing one is one log line naming the part and the resource), make sampler
// sets, and hang nodes under each other.
namespace SceneBuilding {

class ResourceCheck
{
public:
    explicit ResourceCheck(const char* part) : m_part(part) {}
    RefPtr<Program> program(const std::string& name);
    RefPtr<Mesh> mesh(const std::string& name);
    RefPtr<Texture> texture(const std::string& name);
    // A lookup or a sampler set failed (and was logged).
    void fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    const char* part() const { return m_part; }

private:
    void missing(const char* kind, const std::string& name);

    const char* m_part;
    bool m_ok = true;
};

RefPtr<Program> findProgram(const char* part, const std::string& name);

// A sampler-set node for the program: each (sampler, texture) pair by name. Null, and the
// check failed, when a texture is missing or the program lacks a sampler.
RefPtr<Node> samplers(ResourceCheck& check, const RefPtr<Program>& program,
                      std::initializer_list<std::pair<const char*, const char*>> pairs);

// `child` as the last child of `parent`.
void append(RefPtr<Node> parent, RefPtr<Node> child);
// Each node the first child of the one before, the first under `parent`; false, and
// nothing hung, when one of them is null.
bool chain(RefPtr<Node> parent, std::initializer_list<RefPtr<Node>> nodes);

// A ring of uniform blocks of this size, one per frame in flight.
RefPtr<UniformBuffer> makeUniformRing(int blockSize, int blockCount = 3);

} // namespace SceneBuilding
