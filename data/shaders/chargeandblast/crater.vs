#version 330 core
// The crater island: normal-mapped, alpha-edged.
#define MESH_TANGENT 1
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
