#pragma once

#include <span>
#include <string_view>

// Everything the show loads before its first frame, in loading order. Parts only look
// these up by name while the show runs.
namespace PreloadLists {
// Program names under data/shaders/: stage files P.vs, P.fs and, for the first list, P.gs.
std::span<const std::string_view> programsWithGeometry();
std::span<const std::string_view> programs();
// File names under data/textures/, stored under the bare name.
std::span<const std::string_view> textures();
// File names under data/models/, stored under the bare name.
std::span<const std::string_view> meshes();
} // namespace PreloadLists
