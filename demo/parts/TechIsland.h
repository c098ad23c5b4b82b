#pragma once

#include "rend/Mesh.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"
#include "scenegraph/Model.h"

#include <string>
#include <vector>

// One tech island: a Model over the island mesh with one sampler-set node per material bin,
// each holding the SubModel of its bin. Every node carries all mask bits, so an island is a
// shadow caster unless its owner clears the model's mask.
class TechIsland
{
public:
    // Texture i of `diffuseNames` (from the texture library) is drawn with index bin i.
    // `depth`, when given, is bound as "depth" beside every diffuse texture (the shadow map).
    // Null with one log line naming the mesh or the texture when a name has no texture or
    // the list is longer than the mesh's bins.
    static RefPtr<Model> create(const RefPtr<Program>& program, const RefPtr<Mesh>& mesh,
                                const std::string& meshName, const std::vector<std::string>& diffuseNames,
                                const RefPtr<Texture>& depth);

    // The diffuse textures of the three island meshes, bin by bin.
    static const std::vector<std::string>& materialsOfIsland1();
    static const std::vector<std::string>& materialsOfIsland2();
    static const std::vector<std::string>& materialsOfIsland3();
};
