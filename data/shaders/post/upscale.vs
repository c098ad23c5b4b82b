#version 330 core
#include <include/fullscreen_vs.glsl>
