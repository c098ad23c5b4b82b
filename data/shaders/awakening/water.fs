#version 330 core
#define SEA_SHADOWED 1
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>
#include <include/gerstner.glsl>
#include <include/sea_fs.glsl>
