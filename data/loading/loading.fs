#version 330 core
// The loading picture, faded by color = (b, b, b, 1), with a thin progress bar near the
// bottom of the window while the show loads.

uniform sampler2D loading;
uniform vec4 color;
uniform vec2 invViewport; // 1 / window size
uniform float progress;   // 0..1; 0 (the default) hides the bar

in vec2 gsPicture;
out vec4 fragColor;

void main()
{
    vec2 inside = step(vec2(0.0), gsPicture) * step(gsPicture, vec2(1.0));
    vec3 picture = texture(loading, clamp(gsPicture, 0.0, 1.0)).rgb * inside.x * inside.y;

    // The bar: centred, half the window wide, at least 3 pixels high, 6% above the bottom.
    vec2 window = gl_FragCoord.xy * invViewport;
    float halfHeight = max(1.5 * invViewport.y, 0.003);
    float inBar = step(0.25, window.x) * step(window.x, 0.75) * step(abs(window.y - 0.06), halfHeight);
    float done = step((window.x - 0.25) * 2.0, progress);
    vec3 bar = mix(vec3(0.18, 0.2, 0.24), vec3(0.85, 0.9, 1.0), done);
    vec3 rgb = mix(picture, bar, inBar * step(1e-6, progress));
    fragColor = vec4(rgb * color.rgb, 1.0);
}
