// Sprite atlases ("clouds.jpg", "end_credits.png"): AnimationParams = (cell width, cell height,
// columns, rows) in texture units; cell 0 is the top-left cell of the picture, counted along
// rows. Pictures are uploaded bottom row first, so the top row sits at t near 1.

vec2 atlasUV(vec4 params, float cell, vec2 inCell)
{
    float columns = max(floor(params.z + 0.5), 1.0);
    float rows = max(floor(params.w + 0.5), 1.0);
    float index = mod(floor(cell + 0.5), columns * rows);
    float column = mod(index, columns);
    float row = floor(index / columns);
    vec2 size = params.xy;
    // A little inside the cell, so filtering does not pull in the neighbour.
    inCell = clamp(inCell, vec2(0.01), vec2(0.99));
    return vec2((column + inCell.x) * size.x, 1.0 - (row + 1.0 - inCell.y) * size.y);
}
