#pragma once

// The four libraries together: released in one fixed order at shutdown (textures,
// framebuffers, programs, meshes), before the GL context goes.
namespace ResourceLibraries {
// Creates all four, so each exists before loading begins.
void initiate();
void terminate();
} // namespace ResourceLibraries
