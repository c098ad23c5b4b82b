#pragma once

#include "formats/MeshFormat.h"
#include "io/MeshLoader.h"

// Loads .rmsh files: one interleaved vertex buffer, one index buffer, the index bins.
class RAWMeshLoader : public MeshLoader
{
public:
    RAWMeshLoader() : MeshLoader("rmsh:RMSH") {}

    [[nodiscard]] RefPtr<Mesh> load(std::istream& stream) override;
    [[nodiscard]] RefPtr<Mesh> load(const std::string& path) override;

    // Uploads parsed contents as a static mesh.
    [[nodiscard]] static RefPtr<Mesh> createMesh(const MeshData& data);
};
