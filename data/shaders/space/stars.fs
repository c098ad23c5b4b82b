#version 330 core
// The star picture, brought in by color = (e, e, e, e) as the dome flickers on; the faintest
// stars twinkle a little against each other so the dome is not a flat picture.
#include <include/common.glsl>

uniform sampler2D filament;
uniform vec4 color;

in vec2 vUV;
in vec3 vDirection;
out vec4 fragColor;

void main()
{
    vec3 stars = toLinear(texture(filament, vUV).rgb);
    float cell = hash13(floor(safeNormalize(vDirection, vec3(0.0, 1.0, 0.0)) * 400.0));
    float twinkle = mix(0.75, 1.0, cell);
    vec3 radiance = stars * twinkle * 1.6;
    fragColor = vec4(sqrt(saturate(radiance)) * saturate(color.rgb), saturate(color.a));
}
