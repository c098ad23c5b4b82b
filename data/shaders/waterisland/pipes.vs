#version 330 core
// Twenty pipes growing out of the island.
#include <include/common.glsl>
#include <include/strip_vs.glsl>
