#include "parts/SceneBuilding.h"

#include "core/Log.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"
#include "rend/SampleSetBuilder.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/SamplerSetNode.h"

namespace SceneBuilding {

void ResourceCheck::missing(const char* kind, const std::string& name)
{
    Log::instance().writeFormatted("%s: missing %s %s", m_part, kind, name.c_str());
    m_ok = false;
}

RefPtr<Program> ResourceCheck::program(const std::string& name)
{
    RefPtr<Program> found = ProgramLibrary::instance().find(name);
    if (!found)
        missing("program", name);
    return found;
}

RefPtr<Mesh> ResourceCheck::mesh(const std::string& name)
{
    RefPtr<Mesh> found = MeshLibrary::instance().find(name);
    if (!found)
        missing("mesh", name);
    return found;
}

RefPtr<Texture> ResourceCheck::texture(const std::string& name)
{
    RefPtr<Texture> found = TextureLibrary::instance().find(name);
    if (!found)
        missing("texture", name);
    return found;
}

RefPtr<Program> findProgram(const char* part, const std::string& name)
{
    ResourceCheck check(part);
    return check.program(name);
}

RefPtr<Node> samplers(ResourceCheck& check, const RefPtr<Program>& program,
                      std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    if (!program) {
        check.fail();
        return nullptr;
    }
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    for (const auto& [sampler, textureName] : pairs) {
        RefPtr<Texture> texture = check.texture(textureName);
        if (!texture || !builder.mapSampler(sampler, texture)) {
            check.fail();
            return nullptr;
        }
    }
    return new SamplerSetNode(builder.getSamplerSet());
}

void append(RefPtr<Node> parent, RefPtr<Node> child)
{
    NodeConnector::insertChildSibling(parent, child, true);
}

bool chain(RefPtr<Node> parent, std::initializer_list<RefPtr<Node>> nodes)
{
    for (const RefPtr<Node>& node : nodes)
        if (!node)
            return false;
    RefPtr<Node> above = parent;
    for (const RefPtr<Node>& node : nodes) {
        append(above, node);
        above = node;
    }
    return true;
}

RefPtr<UniformBuffer> makeUniformRing(int blockSize, int blockCount)
{
    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(blockSize);
    ring->setBlockCount(blockCount);
    ring->create();
    ring->bind();
    ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    return ring;
}

} // namespace SceneBuilding
