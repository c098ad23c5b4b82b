#version 330 core
#define USE_SSAO 1
#define USE_GLOW 1
#define USE_DOF 1
#include <include/composite_fs.glsl>
