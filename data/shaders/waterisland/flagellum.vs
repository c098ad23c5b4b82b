#version 330 core
// The flagellum creatures: strips trailing behind the floating cuboid.
#include <include/common.glsl>
#include <include/strip_vs.glsl>
