#version 330 core
// The planet's air: the same sphere pushed out to the top of the atmosphere. The planet's own
// radius goes along so the fragment stage can trace the layer exactly.
#include <include/planet_air.glsl>
#include <include/planet_shell.glsl>
