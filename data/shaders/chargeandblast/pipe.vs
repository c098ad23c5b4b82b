#version 330 core
// The web of pipes between the islands.
#include <include/common.glsl>
#include <include/strip_vs.glsl>
