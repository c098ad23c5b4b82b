#version 330 core
// Pieces of the walking machine.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
