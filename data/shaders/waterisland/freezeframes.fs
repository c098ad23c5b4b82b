#version 330 core
// A snapshot as a fading hologram: the captured cuboid keyed off its black background, with
// a cool tint, scan lines and a thin frame.
#include <include/common.glsl>

uniform sampler2D diffuse;

in vec2 gsUV;
in vec2 gsLocal;
in float gsAlpha;
out vec4 fragColor;

void main()
{
    vec3 picture = texture(diffuse, gsUV).rgb;
    float key = smoothstep(0.02, 0.12, max(max(picture.r, picture.g), picture.b));
    float edge = max(abs(gsLocal.x), abs(gsLocal.y));
    float frame = smoothstep(0.96, 0.985, edge) * (1.0 - smoothstep(0.99, 1.0, edge)) * 0.6;
    float scan = 0.85 + 0.15 * sin(gl_FragCoord.y * 2.0);
    vec3 color = mix(picture, picture * vec3(0.7, 0.95, 1.1) + vec3(0.02, 0.05, 0.08), 0.5) * scan;
    color += vec3(0.4, 0.8, 1.0) * frame;
    float alpha = saturate(max(key, frame) * gsAlpha);
    if (alpha < 0.01)
        discard;
    fragColor = vec4(color, alpha);
}
