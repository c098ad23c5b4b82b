#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The architecture's rules, checked over a source tree: engine modules include only the
// modules below them (core, math, formats, rend, io, scenegraph, app), the engine never
// includes the show, the show's formats (demo/showformats) use only core, math and formats,
// and no GL call is made outside the render device (src/rend). Each problem is one line
// naming the file, the line and the rule.
namespace layering {

// The engine's modules, lowest first: each may include itself and those before it.
const std::vector<std::string>& moduleOrder();

std::vector<std::string> check(const std::filesystem::path& root);

} // namespace layering
