#version 330 core
#define USE_SSAO 0
#define USE_GLOW 0
#define USE_DOF 0
#include <include/composite_fs.glsl>
