#version 330 core
// The head of the closing part.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
