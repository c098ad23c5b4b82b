#version 330 core
// Ambient occlusion from the depth buffer alone. Samples come in pairs on opposite sides
// of the pixel, on a disc whose size shrinks with distance, rotated per pixel. The
// reciprocal depth of a plane is affine on the screen, so the mean of a pair's reciprocal
// depths is where a plane through both samples would lie at this pixel: a pixel behind
// that point sits in a crease and is occluded, while flat surfaces at any slant and
// convex edges are not. Depths below the pair's plane are measured in disc radii (a crease
// within the disc is at most about that deep): attBias of them occlude fully, steps deeper
// than attScale fade out (an object in front of a wall is no crease, so it gets no halo).
// depthScale scales the depth differences; attPower shapes the result; radius is the disc
// radius in world units.
//
// The pass may run at a reduced size: green and blue carry the linear depth the estimate was
// made at, over the far distance, so the composite can scale the result up without letting
// an edge take on what lies behind it.
#include <include/common.glsl>

uniform sampler2D depth_buffer;
uniform vec2 TexelSize;
uniform vec4 CameraRange; // near, far, far - near, -near * far
uniform vec2 InvViewport;
uniform vec2 ScreenSize;
uniform float radius;
uniform float attBias;
uniform float attScale;
uniform float attPower;
uniform float depthScale;
uniform vec2 SceneScale; // the share of the depth texture the picture takes (see fullscreen_vs)

out vec4 fragColor;

const int PAIRS = 8;

float linearDepth(float d)
{
    return -CameraRange.w / max(CameraRange.y - d * CameraRange.z, 1e-6);
}

bool onScreen(vec2 uv)
{
    return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, SceneScale));
}

void main()
{
    // On the centre of the depth texel this pixel reads: the pairs lie symmetric about the
    // point the centre depth belongs to even when this pass is smaller than the depth buffer
    // (on a texel border the depth of a slanted floor is off by half a row: a false crease).
    vec2 depthSize = vec2(textureSize(depth_buffer, 0));
    vec2 uv = (floor(gl_FragCoord.xy * InvViewport * depthSize) + 0.5) / depthSize;
    float depth = texture(depth_buffer, uv).r;
    if (depth >= 1.0) {
        fragColor = vec4(1.0, packUnit16(1.0), 1.0);
        return;
    }
    float z = linearDepth(depth);
    // A 45 degree field of view sees a frame 0.83 units high at distance 1 (in picture heights;
    // the offsets below are taken into the texture's units).
    float discRadius = max(radius, 0.0) / (0.83 * max(z, 1e-3));
    // At least two rows (this pass keeps the scene's rows): a wider floor would find the
    // curve of a wave a crease.
    discRadius = max(discRadius, 2.0 * TexelSize.y / SceneScale.y);
    // Round on the scene, whose pixels may be narrower than this target's.
    vec2 scenePixels = ScreenSize * (depthSize / max(ScreenSize, vec2(1.0)));
    vec2 aspect = vec2(scenePixels.y / max(scenePixels.x, 1.0), 1.0);

    float angle = hash12(gl_FragCoord.xy) * PI;
    float worldRadius = max(radius, 1e-3);
    float bias = max(attBias, 1e-4);
    float range = max(attScale, 1e-4);
    float occlusion = 0.0;
    float pairs = 0.0;
    for (int i = 0; i < PAIRS; ++i) {
        // A spiral over the half disc (each pair covers both halves): even coverage,
        // denser near the centre.
        float t = (float(i) + 0.5) / float(PAIRS);
        float a = angle + float(i) * 2.39996323;
        vec2 offset = vec2(cos(a), sin(a)) * sqrt(t) * discRadius * aspect * SceneScale;
        vec2 uvA = uv + offset;
        vec2 uvB = uv - offset;
        // A pair cut by the screen's edge says nothing about the surface here.
        if (!onScreen(uvA) || !onScreen(uvB))
            continue;
        float inverseA = 1.0 / linearDepth(texture(depth_buffer, uvA).r);
        float inverseB = 1.0 / linearDepth(texture(depth_buffer, uvB).r);
        float planeZ = 2.0 / (inverseA + inverseB);
        float delta = (z - planeZ) * depthScale / worldRadius;
        float occluder = smoothstep(0.0, bias, delta);
        float nearby = 1.0 - smoothstep(range, 2.0 * range, delta);
        occlusion += occluder * nearby;
        pairs += 1.0;
    }
    float visibility = 1.0 - occlusion / max(pairs, 1.0);
    visibility = pow(saturate(visibility), max(attPower, 0.0));
    fragColor = vec4(visibility, packUnit16(z / CameraRange.y), 1.0);
}
