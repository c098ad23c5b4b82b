#version 330 core
#include <include/particle_vs.glsl>
