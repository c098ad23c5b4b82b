#version 330 core
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/gerstner.glsl>
#include <include/sea_vs.glsl>
