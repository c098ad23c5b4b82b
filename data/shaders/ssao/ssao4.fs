#version 330 core
// Ambient occlusion from the depth buffer alone: 16 samples on a disc whose size shrinks
// with distance, rotated per pixel. A sample closer to the camera than the centre occludes
// it if the step is at least attBias deep and not much deeper than attScale (halos around
// foreground objects are suppressed). depthScale scales the depth differences; attPower
// shapes the result. radius is the disc radius in world units.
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

out vec4 fragColor;

const int SAMPLES = 16;

float linearDepth(float d)
{
    return -CameraRange.w / max(CameraRange.y - d * CameraRange.z, 1e-6);
}

void main()
{
    vec2 uv = gl_FragCoord.xy * InvViewport;
    float depth = texture(depth_buffer, uv).r;
    if (depth >= 1.0) {
        fragColor = vec4(1.0);
        return;
    }
    float z = linearDepth(depth);
    // A 45 degree field of view sees a frame 0.83 units high at distance 1.
    float discRadius = max(radius, 0.0) / (0.83 * max(z, 1e-3));
    vec2 aspect = vec2(ScreenSize.y / max(ScreenSize.x, 1.0), 1.0);
    discRadius = max(discRadius, 2.0 * TexelSize.y);

    float angle = hash12(gl_FragCoord.xy) * TWO_PI;
    float bias = max(attBias, 1e-4);
    float range = max(attScale, 1e-4);
    float occlusion = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        // Spiral of samples: even coverage of the disc, denser near the centre.
        float t = (float(i) + 0.5) / float(SAMPLES);
        float a = angle + float(i) * 2.39996323;
        vec2 offset = vec2(cos(a), sin(a)) * sqrt(t) * discRadius * aspect;
        float zs = linearDepth(texture(depth_buffer, clamp(uv + offset, 0.0, 1.0)).r);
        float delta = (z - zs) * depthScale;
        float occluder = smoothstep(0.0, bias, delta);
        float nearby = 1.0 - smoothstep(range, 2.0 * range, delta);
        occlusion += occluder * nearby;
    }
    float visibility = 1.0 - occlusion / float(SAMPLES);
    visibility = pow(saturate(visibility), max(attPower, 0.0));
    fragColor = vec4(vec3(visibility), 1.0);
}
