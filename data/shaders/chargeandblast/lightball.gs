#version 330 core
// Light balls streaming along the pipes and round the rings: from position to normal.
#define LIGHTBALL_FROM vsPosition[0]
#define LIGHTBALL_TO vsNormal[0]
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>
#include <include/lightball_gs.glsl>
