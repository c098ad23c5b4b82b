// Weighting of the first draw of glow, light streaks and radial blur: everything below
// the threshold colour.rgb is dropped and the rest scaled by colour.a. Later draws get
// (0, 0, 0, 1), for which this is the identity.

vec3 brightPass(vec3 c, vec4 weight)
{
    return max(c - weight.rgb, vec3(0.0)) * weight.a;
}
