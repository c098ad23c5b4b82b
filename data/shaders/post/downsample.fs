#version 330 core
// The picture at the size of the target, for the blurs that read it: each texel the mean of
// the pixels under it, from four bilinear fetches a quarter of a target texel off its centre
// (each between four pixels when the source is four times as large each way), each weighted
// before the mean as the blur's first draw weighs the scene (threshold rgb, gain a; (0, 0, 0, 1)
// keeps the picture as it is).
#include <include/brightpass.glsl>

uniform sampler2D tex;
uniform vec4 color;
uniform vec2 Offset; // a quarter of one target texel, in the scene texture's units

in vec2 vSceneUV;
out vec4 fragColor;

void main()
{
    vec3 sum = brightPass(texture(tex, vSceneUV + vec2(-Offset.x, -Offset.y)).rgb, color)
             + brightPass(texture(tex, vSceneUV + vec2(Offset.x, -Offset.y)).rgb, color)
             + brightPass(texture(tex, vSceneUV + vec2(-Offset.x, Offset.y)).rgb, color)
             + brightPass(texture(tex, vSceneUV + vec2(Offset.x, Offset.y)).rgb, color);
    fragColor = vec4(sum * 0.25, 1.0);
}
