// Corners of a sprite quad in emission order for a triangle strip, and the helpers the
// particle geometry stages build their quads with. Sprites are built in view space.

const vec2 SPRITE_CORNERS[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));

// Texture coordinate of a corner: the whole picture.
vec2 spriteUV(vec2 corner) { return corner * 0.5 + 0.5; }

// A sprite facing the camera, turned by angle (radians).
vec3 billboardCorner(vec3 centreView, vec2 corner, vec2 halfSize, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    vec2 offset = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * halfSize;
    return centreView + vec3(offset, 0.0);
}

// Two unit vectors spanning the plane perpendicular to axis.
void planeAxes(vec3 axis, out vec3 u, out vec3 v)
{
    vec3 helper = abs(axis.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    u = normalize(cross(helper, axis));
    v = cross(axis, u);
}

// True when a sprite centre is behind the near plane and the sprite cannot be seen.
bool behindCamera(vec3 centreView, float radius) { return centreView.z - radius > -1.0; }
