#pragma once

#include "rend/Framebuffer.h"
#include "rend/Mesh.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"

#include <string>
#include <utility>
#include <vector>

// Finds what a part's scene needs in the resource libraries and remembers every name that
// is not there, so the part can refuse to build with one line that names them all instead
// of drawing with empty entries.
class PartResources
{
public:
    explicit PartResources(std::string part) : m_part(std::move(part)) {}

    RefPtr<Program> program(const std::string& name);
    RefPtr<Texture> texture(const std::string& name);
    RefPtr<Framebuffer> framebuffer(const std::string& name);
    // Also missing when the mesh has fewer index bins than the scene draws.
    RefPtr<Mesh> mesh(const std::string& name, int minimumBins = 1);

    // True when everything asked for was found; otherwise false and one log line
    // naming each missing entry.
    bool complete() const;
    const std::vector<std::string>& missing() const { return m_missing; }

private:
    std::string m_part;
    std::vector<std::string> m_missing;
};
