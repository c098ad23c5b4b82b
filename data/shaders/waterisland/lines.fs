#version 330 core
// Glowing band with circuit structure running along it; "flash" brightens it to white.
// Blended source alpha / one.

uniform sampler2D diffuse;
uniform float flash;

in vec2 gsUV;
in float gsFade;
out vec4 fragColor;

void main()
{
    float core = 1.0 - smoothstep(0.2, 1.0, abs(gsUV.y));
    float circuit = texture(diffuse, vec2(gsUV.x * 0.25, 0.5 + gsUV.y * 0.05)).r;
    float f = clamp(flash, 0.0, 1.0);
    vec3 color = mix(vec3(0.3, 0.85, 1.0) * (0.4 + 0.8 * circuit), vec3(1.0), f * 0.6);
    float alpha = core * gsFade * (0.35 + 0.65 * f + 0.3 * circuit);
    fragColor = vec4(color * (1.0 + 2.0 * f), clamp(alpha, 0.0, 1.0));
}
