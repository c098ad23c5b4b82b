#version 330 core
// The three tech islands: one material per mesh bin.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
