// Vertex stage of every screen-space pass: the unit square (0..1)^2 becomes the part of the
// target drawn (the viewport).
//
// A frame may be drawn at a reduced scale, into the lower left corner of the scene's targets:
// SceneScale is that corner's share of those textures each way, (1, 1) at full size. vUV runs
// over the picture (0..1 across what this pass draws); vSceneUV is the same point of the
// picture in the scene's textures (colour, depth, occlusion).

uniform vec2 SceneScale = vec2(1.0);

in vec2 POSITION;

out vec2 vUV;
out vec2 vSceneUV;

void main()
{
    vUV = POSITION;
    vSceneUV = POSITION * SceneScale;
    gl_Position = vec4(POSITION * 2.0 - 1.0, 0.0, 1.0);
}
