#version 330 core
// Ring picture with a ripple running round it: distortParams = (frequency, phase, amplitude).

uniform sampler2D diffuse;
uniform vec3 distortParams;

in vec2 gsUV;
in vec3 gsColor;
out vec4 fragColor;

void main()
{
    vec2 d = gsUV * 2.0 - 1.0;
    float r = length(d);
    float angle = r > 1e-4 ? atan(d.y, d.x) : 0.0;
    float ripple = sin(angle * distortParams.x + distortParams.y + r * 12.0) * distortParams.z;
    vec2 uv = (d * (1.0 + ripple * 4.0)) * 0.5 + 0.5;
    // The angle wraps round: take the filter footprint from the undistorted coordinates.
    fragColor = vec4(textureGrad(diffuse, uv, dFdx(gsUV), dFdy(gsUV)).rgb * gsColor, 1.0);
}
