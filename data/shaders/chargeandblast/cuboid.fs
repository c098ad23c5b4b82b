#version 330 core
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>
#include <include/machine_fs.glsl>
