#version 330 core
#include <include/additive_sprite_fs.glsl>
