#version 330 core
// One point in, one quad over the whole window out. The picture keeps its aspect: it is
// fitted inside the window and the rest of the window is black (nothing is cleared before).

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform sampler2D loading;
uniform vec2 invViewport; // 1 / window size

out vec2 gsPicture; // position in the picture: 0..1 inside it

void main()
{
    vec2 picture = vec2(max(textureSize(loading, 0), ivec2(1)));
    vec2 window = 1.0 / max(invViewport, vec2(1e-6));
    float scale = min(window.x / picture.x, window.y / picture.y);
    // Size of the fitted picture as a fraction of the window.
    vec2 extent = max(picture * scale / window, vec2(1e-6));
    for (int i = 0; i < 4; ++i) {
        vec2 corner = vec2(float(i & 1), float(i >> 1));
        gsPicture = (corner - 0.5) / extent + 0.5;
        gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
