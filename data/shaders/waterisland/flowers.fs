#version 330 core
// Flower head sprite, lit, blended by its own alpha (depth is written, so the cut is firm).
#include <include/common.glsl>
#include <include/atmosphere.glsl>

uniform sampler2D diffuse;

in vec2 gsUV;
in vec3 gsLight;
in vec3 gsWorld;
out vec4 fragColor;

void main()
{
    vec4 petal = texture(diffuse, gsUV);
    if (petal.a < 0.1)
        discard;
    vec3 radiance = toLinear(unpremultiply(petal)) * gsLight;
    fragColor = vec4(toDisplay(atmApply(radiance, gsWorld)), petal.a);
}
