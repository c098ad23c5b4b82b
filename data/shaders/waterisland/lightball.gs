#version 330 core
// Light balls rising from the sea to their stones (and to the body of the machine), and the
// creatures' bubbles: normal is where a ball starts, position where it goes.
#define LIGHTBALL_FROM vsNormal[0]
#define LIGHTBALL_TO vsPosition[0]
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>
#include <include/lightball_gs.glsl>
