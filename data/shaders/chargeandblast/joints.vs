#version 330 core
// The joint rig: 128 jointed segments.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
