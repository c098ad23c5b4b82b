#version 330 core
// Island, stones and the floating cuboid of the water island.
#define MESH_TANGENT 1
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
