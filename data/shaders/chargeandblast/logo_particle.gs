#version 330 core
// End credits hovering over the islands. color.z picks the atlas cell (credit 0..3), tangent =
// (size, alpha, phase): over the phase 0..1 a credit unfolds, holds and folds away again.
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/atlas.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D particle;
uniform vec4 AnimationParams;

in vec3 vsPosition[];
in vec3 vsColor[];
in vec3 vsTangent[];

out vec2 gsUV;
out float gsAlpha;

void main()
{
    float size = vsTangent[0].x;
    float phase = vsTangent[0].z;
    float open = smoothUnit(phase / 0.2) * (1.0 - smoothUnit((phase - 0.8) / 0.2));
    float alpha = vsTangent[0].y * open;
    if (size <= 0.0 || alpha <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    // Keep the cells' own aspect: the height follows from the picture's shape.
    vec2 picture = vec2(max(textureSize(particle, 0), ivec2(1)));
    float aspect = (picture.x * AnimationParams.x) / max(picture.y * AnimationParams.y, 1.0);
    vec2 halfSize = vec2(size, size / max(aspect, 0.1) * open);
    for (int i = 0; i < 4; ++i) {
        gsUV = atlasUV(AnimationParams, vsColor[0].z, spriteUV(SPRITE_CORNERS[i]));
        gsAlpha = alpha;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], halfSize, 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
