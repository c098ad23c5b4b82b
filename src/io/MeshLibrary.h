#pragma once

#include "io/ResourceLibrary.h"
#include "rend/Mesh.h"

// Meshes from mesh files, by file name.
class MeshLibrary : public ResourceLibrary<MeshLibrary, Mesh>
{
    friend class ResourceLibrary<MeshLibrary, Mesh>;
    MeshLibrary() = default;
};
