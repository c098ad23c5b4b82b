#version 330 core
// The floating tech islands and the beagle of the closing part.
#include <include/common.glsl>
#include <include/mesh_vs.glsl>
