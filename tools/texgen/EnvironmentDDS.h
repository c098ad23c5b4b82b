#pragma once

#include <string>

namespace gen {

// The sea's surroundings as a DXT1 cube map with its full mip chain.
bool writeEnvironmentCube(const std::string& path, int size);

} // namespace gen
