#include "parts/PartResources.h"

#include "core/Log.h"
#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"

#include <algorithm>

namespace {

void note(std::vector<std::string>& missing, const std::string& what)
{
    if (std::find(missing.begin(), missing.end(), what) == missing.end())
        missing.push_back(what);
}

} // namespace

RefPtr<Program> PartResources::program(const std::string& name)
{
    const RefPtr<Program>& found = ProgramLibrary::instance().find(name);
    if (!found)
        note(m_missing, "program " + name);
    return found;
}

RefPtr<Texture> PartResources::texture(const std::string& name)
{
    const RefPtr<Texture>& found = TextureLibrary::instance().find(name);
    if (!found)
        note(m_missing, "texture " + name);
    return found;
}

RefPtr<Framebuffer> PartResources::framebuffer(const std::string& name)
{
    const RefPtr<Framebuffer>& found = FramebufferLibrary::instance().find(name);
    if (!found)
        note(m_missing, "framebuffer " + name);
    return found;
}

RefPtr<Mesh> PartResources::mesh(const std::string& name, int minimumBins)
{
    const RefPtr<Mesh>& found = MeshLibrary::instance().find(name);
    if (!found) {
        note(m_missing, "mesh " + name);
        return nullptr;
    }
    if (found->getIndexBinCount() < minimumBins) {
        note(m_missing, "mesh " + name + " with " + std::to_string(minimumBins) + " bins (it has " +
                            std::to_string(found->getIndexBinCount()) + ")");
        return nullptr;
    }
    return found;
}

bool PartResources::complete() const
{
    if (m_missing.empty())
        return true;
    std::string line = m_part + ": missing";
    for (size_t i = 0; i < m_missing.size(); ++i)
        line += (i ? ", " : " ") + m_missing[i];
    Log::instance().writeLine(line);
    return false;
}
