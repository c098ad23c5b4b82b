#version 330 core
#define SEA_SHADOWED 0
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/gerstner.glsl>
#include <include/sea_fs.glsl>
