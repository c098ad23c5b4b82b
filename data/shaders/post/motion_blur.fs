#version 330 core
// Camera motion blur: the depth gives each pixel's position; CurrentMatrix takes it from
// normalised device coordinates back to the world, PreviousMatrix to last frame's screen.
// With both identity (as the show sets them) nothing moves and the pass is a copy.

uniform sampler2D color_buffer;
uniform sampler2D depth_buffer;
uniform vec2 TexelSize;
uniform mat4 PreviousMatrix;
uniform mat4 CurrentMatrix;
uniform vec2 SceneScale;

in vec2 vUV;
in vec2 vSceneUV;
out vec4 fragColor;

const int SAMPLES = 8;

void main()
{
    float depth = texture(depth_buffer, vSceneUV).r;
    vec4 ndc = vec4(vUV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 world = CurrentMatrix * ndc;
    world /= (abs(world.w) > 1e-6 ? world.w : 1.0);
    vec4 previous = PreviousMatrix * world;
    previous.xy /= (abs(previous.w) > 1e-6 ? previous.w : 1.0);
    vec2 velocity = (ndc.xy - previous.xy) * 0.5;
    // At most 32 pixels of smear, so a camera cut does not smear across the screen.
    float maxLength = 32.0 * max(TexelSize.x, TexelSize.y);
    float len = length(velocity);
    if (len > maxLength)
        velocity *= maxLength / len;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) {
        float t = float(i) / float(SAMPLES - 1) - 0.5;
        sum += texture(color_buffer, clamp(vUV + velocity * t, 0.0, 1.0) * SceneScale);
    }
    fragColor = sum / float(SAMPLES);
}
