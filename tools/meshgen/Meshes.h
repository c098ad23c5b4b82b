#pragma once

#include "MeshBuilder.h"

#include <string>
#include <vector>

namespace mesh {

// One mesh file of the show: how it is built and how many bins its users need at least.
struct MeshRecipe
{
    std::string name;
    void (*build)(MeshBuilder&);
    size_t minimumBins;
};

const std::vector<MeshRecipe>& recipes();

} // namespace mesh
