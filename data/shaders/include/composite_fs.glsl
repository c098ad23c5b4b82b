// The final composite into the window. The including stage defines which intermediate
// results it combines: USE_SSAO, USE_GLOW, USE_DOF (0 or 1).
//
// Parameters:
//   distortParams  x: tiling of the distortion noise, y: its scroll, z: amplitude in screen units
//   DOFParams      x: focus distance, y: half depth of the sharp zone, z: distance from the
//                  focus where the blur is complete, w: z - y
//   CameraRange    near, far, far - near, -near * far (linear depth from the depth buffer)
//
// The occlusion comes at a reduced size with the depth it was found at (see ssao4.fs); it is
// scaled up from the four texels around each pixel, bilinearly among those at the pixel's
// own depth.
//   lut_fade       0: ungraded picture, 1: fully through the grading table
//   noiseParams    x, y: offset of the film grain this frame, z: grain amount
//   invViewport    texel size of the noise picture (it is drawn one texel per pixel)
//   gammaParams    x: gamma (1 = none), y: gain (0 fades to black)
//   SceneScale     the share of the scene's textures (colour, depth, occlusion) the picture
//                  takes each way (see fullscreen_vs); the blurred results always fill theirs.
//                  Below 1 the composite is drawn at the scene's size without grain, and the
//                  scale-up to the window adds the grain there (post/upscale).
#include <include/common.glsl>
#include <include/colorgrade.glsl>

uniform sampler2D color_buffer;
uniform sampler2D color_lut;
uniform sampler2D distort_lut;
uniform sampler2D noise_lut;
#if USE_SSAO
uniform sampler2D ssao_buffer;
#endif
#if USE_GLOW
uniform sampler2D glow_buffer;
#endif
#if USE_SSAO || USE_DOF
uniform sampler2D depth_buffer;
uniform vec4 CameraRange;
#endif
#if USE_DOF
uniform sampler2D dof_buffer;
uniform vec4 DOFParams;
#endif

uniform float lut_fade;
uniform vec3 distortParams;
uniform vec2 gammaParams;
uniform vec3 noiseParams;
uniform vec2 invViewport;
uniform vec2 SceneScale;

in vec2 vUV;
in vec2 vSceneUV;
out vec4 fragColor;

#if USE_SSAO || USE_DOF
float linearDepth(float d)
{
    return -CameraRange.w / max(CameraRange.y - d * CameraRange.z, 1e-6);
}
#endif

#if USE_SSAO
// z: this pixel's linear depth. Each texel is compared with the depth this pixel's surface
// would have there (its slope from the neighbouring pixels): a slanted floor keeps all four,
// a texel off by more than a few percent, or by more than the surface changes over a few
// pixels, belongs to another surface and all but drops out (where every one does, plain
// bilinear weights remain). Far off, where waves are finer than the pixels, the tolerance
// grows with the slope and the four blend rather than one standing out as a block.
float visibilityAt(vec2 uv, float z)
{
    ivec2 size = textureSize(ssao_buffer, 0);
    // The texels drawn this frame (rounded down: the last column may be the one before).
    ivec2 last = min(ivec2(vec2(size) * SceneScale), size) - 1;
    vec2 p = uv * vec2(size) - 0.5;
    vec2 f = fract(p);
    ivec2 base = ivec2(floor(p));
    float far = max(CameraRange.y, 1e-6);
    vec2 perPixel = vec2(dFdx(z), dFdy(z));
    // Depth change per unit of uv, from the window's pixel steps.
    vec2 slope = perPixel / vec2(dFdx(vSceneUV.x), dFdy(vSceneUV.y));
    float tolerance = 0.03 * z + 3.0 * (abs(perPixel.x) + abs(perPixel.y)) + 1e-6;
    float sum = 0.0;
    float total = 1e-6;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            ivec2 texel = clamp(base + ivec2(i, j), ivec2(0), last);
            vec4 s = texelFetch(ssao_buffer, texel, 0);
            float expected = z + dot(slope, (vec2(texel) + 0.5) / vec2(size) - uv);
            float away = abs(unpackUnit16(s.gb) * far - expected) / tolerance;
            float w = (i == 0 ? 1.0 - f.x : f.x) * (j == 0 ? 1.0 - f.y : f.y);
            w *= max(1.0 - smoothstep(0.5, 1.0, away), 1e-3);
            sum += s.r * w;
            total += w;
        }
    }
    return sum / total;
}
#endif

void main()
{
    // The steps a part switches off (distortion, grading, grain, gamma) leave the picture as it
    // is. They still cost their fetches on llvmpipe, which runs both sides of every branch;
    // only a program without them would save that.
    vec2 uv = vUV;
    vec2 sceneUV = vSceneUV;
    if (distortParams.z != 0.0) {
        vec2 wobble = texture(distort_lut, vUV * distortParams.x + vec2(0.0, distortParams.y)).rg * 2.0 - 1.0;
        uv = clamp(vUV + wobble * distortParams.z, 0.0, 1.0);
        sceneUV = uv * SceneScale;
    }

    vec3 c = texture(color_buffer, sceneUV).rgb;
#if USE_SSAO || USE_DOF
    float z = linearDepth(texture(depth_buffer, sceneUV).r);
#endif
#if USE_DOF
    float blur = saturate((abs(z - DOFParams.x) - DOFParams.y) / max(DOFParams.w, 1e-4));
    c = mix(c, texture(dof_buffer, uv).rgb, blur);
#endif
#if USE_SSAO
    c *= visibilityAt(sceneUV, z);
#endif
#if USE_GLOW
    c += texture(glow_buffer, uv).rgb;
#endif
    if (lut_fade > 0.0)
        c = mix(c, gradeColor(color_lut, c), saturate(lut_fade));

    if (noiseParams.z != 0.0) {
        float grain = texture(noise_lut, gl_FragCoord.xy * invViewport + noiseParams.xy).r - 0.5;
        c += grain * noiseParams.z;
    }

    c = max(c, vec3(0.0));
    float gamma = max(gammaParams.x, 1e-3);
    if (gamma != 1.0)
        c = pow(c, vec3(1.0 / gamma));
    fragColor = vec4(c * max(gammaParams.y, 0.0), 1.0);
}
