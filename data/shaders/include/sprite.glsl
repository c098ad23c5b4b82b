// Coverage of a sprite texel. Sprites are either light shapes with an alpha channel
// (premultiplied when loaded) or grey pictures without one; this works for both.
float spriteCoverage(vec4 s) { return min(s.a, max(max(s.r, s.g), s.b)); }
