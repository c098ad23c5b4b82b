#version 330 core
// Trees of the island: stone-textured trunks and crowns.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
