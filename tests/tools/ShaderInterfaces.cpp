/*
 * Builds a fixed table of what each shader program must expose (attributes, samplers, uniforms and
 * uniform blocks) and answers which GLSL type a vertex source gives a named attribute. The table
 * is assembled on the first request and then shared by reference, so callers read one immutable
 * copy. A check combines the two halves: a program's entry names its vertex source and attributes,
 * and the lookup turns that pair into the type to expect. No GL function is called here, only GL
 * constants are used, so both queries work before a context exists.
 */
#include "ShaderInterfaces.h"

namespace shaderset {

namespace {

// Short names keep the table rows readable. The values are the type codes GL reports for active
// uniforms, so a plain 2D sampler and a shadow sampler do not match each other even though both
// read a 2D texture.
constexpr GLenum S2D = GL_SAMPLER_2D;
constexpr GLenum SCube = GL_SAMPLER_CUBE;
constexpr GLenum SShadow = GL_SAMPLER_2D_SHADOW;
constexpr GLenum SBuffer = GL_SAMPLER_BUFFER;
constexpr GLenum F = GL_FLOAT;
constexpr GLenum V2 = GL_FLOAT_VEC2;
constexpr GLenum V3 = GL_FLOAT_VEC3;
constexpr GLenum V4 = GL_FLOAT_VEC4;
constexpr GLenum M4 = GL_FLOAT_MAT4;

using VS = VertexSource;

// Shared lists are set up first, then a helper for the composite variants, then the rows
// themselves. The rows copy the shared lists, so nothing in the result refers back to these
// locals. The names are bare pointers, which is sound because each one is a string literal that
// lives as long as the program.
std::vector<ProgramInterface> makeTable()
{
    const std::vector<Named> particleLut = {{"particle", S2D}, {"color_lut", S2D}};
    // Only the row for waterisland/water takes this list. awakening/water spells out its own
    // because it adds "cracks" and a shadow "depth" to the same five.
    const std::vector<Named> seaSamplers = {{"diffuse", S2D}, {"specular", S2D}, {"bumpmap", S2D}, {"foam", S2D}, {"env", SCube}};
    // Base uniforms of the composite pass. Adding one here adds it to all eight blit rows, so it
    // must be active in every variant, including the plain one.
    const std::vector<Named> composite = {{"lut_fade", F}, {"distortParams", V3}, {"gammaParams", V2}, {"noiseParams", V3}, {"invViewport", V2}, {"SceneScale", V2}};
    const std::vector<Named> compositeSamplers = {{"color_buffer", S2D}, {"color_lut", S2D}, {"distort_lut", S2D}, {"noise_lut", S2D}};

    // The variant is a bit mask: 1 adds occlusion, 2 adds glow, 4 adds depth of field. The rows
    // below pass 0 to 7, which covers each combination once. Variant 0 keeps the base 4 samplers
    // and 6 uniforms, while variant 7 ends with 8 samplers and 8 uniforms.
    auto blit = [&](const char* name, int variant) {
        // Work on copies, since the base lists serve the next variant as well.
        std::vector<Named> samplers = compositeSamplers;
        std::vector<Named> uniforms = composite;
        if (variant & 1)
            samplers.push_back({"ssao_buffer", S2D});
        if (variant & 2)
            samplers.push_back({"glow_buffer", S2D});
        // Occlusion is scaled up by depth, depth of field blends by it.
        if (variant & 5) {
            // The mask 5 is 1 | 4, so the depth inputs come in for either effect but are added
            // only once when both are on. Variant 5 gets a single "depth_buffer", and variant 2,
            // glow alone, gets none.
            samplers.push_back({"depth_buffer", S2D});
            uniforms.push_back({"CameraRange", V4});
        }
        // Tested apart from the shared depth inputs above, because occlusion without depth of
        // field (variants 1 and 3) needs depth but not these two.
        if (variant & 4) {
            samplers.push_back({"dof_buffer", S2D});
            uniforms.push_back({"DOFParams", V4});
        }
        // The composite variants differ only in samplers and uniforms: all are quad passes with no
        // geometry stage and no uniform block. The name pointer is stored as it is, so pass a
        // literal.
        return ProgramInterface{name, false, VS::Quad, {"POSITION"}, samplers, uniforms, kNoBlock};
    };

    // Rows are positional: name, geometry stage, vertex source, attributes, samplers, uniforms,
    // blocks, then an optional list of samplers that must not be active. awakening/cuboid_ring is
    // the one row that fills the last, to state that "depth" must be absent. Blocks combine as
    // bits, so kAtmosphere | kGerstner is 3 and asks for both. An empty list makes no demand:
    // "loading" names no attributes, in keeping with its VS::None source.
    std::vector<ProgramInterface> t = {
        // With a geometry stage.
        {"awakening/circles", true, VS::Particle, {"POSITION", "TANGENT"}, particleLut,
         {{"scale", F}, {"offset", F}, {"vortex_angle", F}, {"vortex_radius", F}}, kNoBlock},
        {"awakening/cuboid_particles", true, VS::Particle, {"POSITION", "NORMAL", "TANGENT"}, {{"diffuse", S2D}}, {{"distortParams", V3}}, kNoBlock},
        {"awakening/forward_particle", true, VS::Particle, {"POSITION", "COLOR", "TANGENT"}, particleLut, {}, kNoBlock},
        {"chargeandblast/cloud_particle", true, VS::Particle, {"POSITION", "TANGENT"}, {{"particle", S2D}}, {{"AnimationParams", V4}}, kNoBlock},
        {"chargeandblast/laser_particle", true, VS::Particle, {"POSITION", "NORMAL", "COLOR", "TANGENT"}, {{"particle", S2D}}, {}, kNoBlock},
        {"chargeandblast/lightball", true, VS::Particle, {"POSITION", "NORMAL", "TANGENT"}, particleLut, {{"calm", F}}, kNoBlock},
        {"chargeandblast/logo_particle", true, VS::Particle, {"POSITION", "COLOR", "TANGENT"}, {{"particle", S2D}}, {{"AnimationParams", V4}}, kNoBlock},
        {"space/planet_exp", true, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"night", S2D}, {"day", S2D}, {"clouds", S2D}}, {{"explode", F}}, kAtmosphere},
        {"waterisland/circles", true, VS::Particle, {"POSITION", "TANGENT"}, particleLut, {{"time", F}}, kNoBlock},
        {"waterisland/flowers", true, VS::Particle, {"POSITION", "TANGENT"}, {{"diffuse", S2D}}, {{"time", F}}, kAtmosphere},
        {"waterisland/freezeframes", true, VS::Particle, {"POSITION", "NORMAL", "COLOR", "TANGENT"}, {{"diffuse", S2D}}, {}, kNoBlock},
        {"waterisland/lightball", true, VS::Particle, {"POSITION", "NORMAL", "TANGENT"}, particleLut, {{"calm", F}}, kNoBlock},
        {"waterisland/lines", true, VS::Mesh, {"POSITION"}, {{"diffuse", S2D}}, {{"extrude", F}, {"flash", F}}, kNoBlock},
        {"forward_particle", true, VS::Particle, {"POSITION", "TANGENT"}, particleLut, {}, kNoBlock},
        {"flash_particle", true, VS::Particle, {"POSITION", "TANGENT"}, particleLut, {{"flash_scale", F}}, kNoBlock},

        // Vertex and fragment stages only.
        {"awakening/cuboid", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"},
         {{"diffuse", S2D}, {"specular", S2D}, {"depth", SShadow}}, {{"TextureMatrix", M4}}, kAtmosphere},
        {"awakening/cuboid_ring", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"},
         {{"diffuse", S2D}, {"instanceData", SBuffer}}, {{"distortParams", V3}}, kNoBlock, {"depth"}},
        {"awakening/cuboid_tube", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}}, {{"flash", F}}, kNoBlock},
        {"awakening/water", false, VS::Sea, {"POSITION"},
         {{"diffuse", S2D}, {"specular", S2D}, {"bumpmap", S2D}, {"foam", S2D}, {"cracks", S2D}, {"env", SCube}, {"depth", SShadow}},
         {{"pulse", F}, {"TextureMatrix", M4}}, kAtmosphere | kGerstner},
        {"chargeandblast/crater", false, VS::Mesh, {"POSITION", "NORMAL", "TANGENT", "TEXCOORD"},
         {{"diffuse", S2D}, {"specular", S2D}, {"bumpmap", S2D}, {"depth", SShadow}}, {{"TextureMatrix", M4}}, kAtmosphere},
        {"chargeandblast/cuboid", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"},
         {{"diffuse", S2D}, {"specular", S2D}, {"depth", SShadow}}, {{"TextureMatrix", M4}}, kAtmosphere},
        {"chargeandblast/head", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"},
         {{"alphamap", S2D}, {"diffuse", S2D}, {"specular", S2D}, {"env", SCube}, {"depth", SShadow}},
         {{"damage", F}, {"TextureMatrix", M4}}, kAtmosphere},
        {"chargeandblast/island", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"alphamap", S2D}},
         {{"emissive", F}, {"damage", F}, {"damage_scale", F}}, kAtmosphere},
        {"chargeandblast/joints", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"specular", S2D}}, {{"emissive", F}}, kAtmosphere},
        {"chargeandblast/meta", false, VS::CubeGrid, {"POSITION", "NORMAL"}, {{"diffuse", S2D}, {"specular", S2D}}, {{"emissive", F}}, kAtmosphere},
        {"chargeandblast/pipe", false, VS::Strip, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}}, {}, kAtmosphere},
        {"chargeandblast/tech", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}}, {{"emissive", F}}, kAtmosphere},
        {"chargeandblast/tech_shadow", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"depth", SShadow}},
         {{"TextureMatrix", M4}}, kAtmosphere},
        {"space/asteroids", false, VS::Mesh, {"POSITION", "NORMAL", "TANGENT", "TEXCOORD"},
         {{"diffuse", S2D}, {"specular", S2D}, {"bump", S2D}}, {}, kAtmosphere},
        {"space/planet", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"night", S2D}, {"day", S2D}, {"clouds", S2D}}, {}, kAtmosphere},
        {"space/planet_atmosphere", false, VS::Mesh, {"POSITION", "TEXCOORD"}, {{"clouds", S2D}}, {}, kAtmosphere},
        {"space/stars", false, VS::Mesh, {"POSITION", "TEXCOORD"}, {{"filament", S2D}}, {{"color", V4}}, kNoBlock},
        {"waterisland/flagellum", false, VS::Strip, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"color_lut", S2D}}, {{"fade", F}}, kAtmosphere},
        {"waterisland/flowerbed", false, VS::Strip, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"specular", S2D}}, {{"time", F}}, kAtmosphere},
        {"waterisland/grass", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}}, {{"time", F}}, kAtmosphere},
        {"waterisland/pipes", false, VS::Strip, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}, {"specular", S2D}},
         {{"time", F}, {"grow", F}}, kAtmosphere},
        {"waterisland/shockwave", false, VS::Mesh, {"POSITION", "TEXCOORD"}, {{"diffuse", S2D}, {"distort_lut", S2D}},
         {{"scale", F}, {"distortParams", V3}}, kAtmosphere | kGerstner},
        {"waterisland/tree", false, VS::Mesh, {"POSITION", "NORMAL", "TEXCOORD"}, {{"diffuse", S2D}}, {}, kAtmosphere},
        {"waterisland/water", false, VS::Sea, {"POSITION"}, seaSamplers, {}, kAtmosphere | kGerstner},
        {"waterisland/water_ribbon", false, VS::Strip, {"POSITION", "TEXCOORD"},
         {{"diffuse", S2D}, {"specular", S2D}, {"bumpmap", S2D}, {"env", SCube}, {"alphamask", S2D}}, {{"time", F}}, kAtmosphere | kGerstner},
        {"clouds", false, VS::Mesh, {"POSITION"}, {{"clouds", S2D}, {"noise", S2D}}, {{"CloudsOffset", V2}}, kAtmosphere},
        {"geometry_atmos", false, VS::Mesh, {"POSITION", "NORMAL", "TANGENT", "TEXCOORD"},
         {{"diffuse", S2D}, {"detail", S2D}, {"bumpmap", S2D}}, {}, kAtmosphere},
        {"lensflare", false, VS::LensFlare, {"POSITION", "TEXCOORD", "COLOR"}, {{"flares", S2D}}, {}, kNoBlock},
        {"skydome", false, VS::Mesh, {"POSITION"}, {}, {}, kAtmosphere},
        {"forward/basic_shadow", false, VS::Mesh, {"POSITION"}, {}, {}, kNoBlock},
        {"post/blur", false, VS::Quad, {"POSITION"}, {{"tex", S2D}}, {{"TexelSize", V2}}, kNoBlock},
        {"post/motion_blur", false, VS::Quad, {"POSITION"}, {{"color_buffer", S2D}, {"depth_buffer", S2D}},
         {{"TexelSize", V2}, {"PreviousMatrix", M4}, {"CurrentMatrix", M4}, {"SceneScale", V2}}, kNoBlock},
        {"post/radial_blur", false, VS::Quad, {"POSITION"}, {{"tex", S2D}},
         {{"color", V4}, {"TexelSize", V2}, {"Origin", V2}, {"RadialBlurParams", V2}}, kNoBlock},
        {"post/glow", false, VS::Quad, {"POSITION"}, {{"tex", S2D}}, {{"TexelSize", V2}, {"color", V4}}, kNoBlock},
        {"post/downsample", false, VS::Quad, {"POSITION"}, {{"tex", S2D}}, {{"Offset", V2}, {"color", V4}, {"SceneScale", V2}}, kNoBlock},
        {"post/upscale", false, VS::Quad, {"POSITION"}, {{"source", S2D}, {"noise_lut", S2D}},
         {{"SourceSize", V2}, {"Sharpness", F}, {"EdgeAware", F}, {"noiseParams", V3}, {"GrainGain", F}, {"invViewport", V2}}, kNoBlock},
        {"post/lightstreaks", false, VS::Quad, {"POSITION"}, {{"tex", S2D}},
         {{"TexelSize", V2}, {"Direction", V2}, {"Weights", V4}, {"B", F}, {"color", V4}}, kNoBlock},
        {"ssao/ssao4", false, VS::Quad, {"POSITION"}, {{"depth_buffer", S2D}},
         {{"TexelSize", V2}, {"CameraRange", V4}, {"InvViewport", V2}, {"ScreenSize", V2}, {"radius", F}, {"attBias", F},
          {"attScale", F}, {"attPower", F}, {"depthScale", F}, {"SceneScale", V2}}, kNoBlock},
        blit("post/blit", 0),
        blit("post/blit_ssao", 1),
        blit("post/blit_glow", 2),
        blit("post/blit_glow_ssao", 3),
        blit("post/blit_dof", 4),
        blit("post/blit_dof_ssao", 5),
        blit("post/blit_dof_glow", 6),
        blit("post/blit_dof_glow_ssao", 7),
        {"text", false, VS::Text, {}, {}, {}, kNoBlock},

        // The loading screen, built before everything else.
        {"loading", true, VS::None, {}, {{"loading", S2D}}, {{"invViewport", V2}, {"color", V4}, {"progress", F}}, kNoBlock},
    };
    return t;
}

} // namespace

const std::vector<ProgramInterface>& programInterfaces()
{
    // A function-local static is built on the first call, and C++ guarantees that happens once
    // even with several threads. The returned reference, and the name pointers inside, stay valid
    // until the program exits, so tests may keep them.
    static const std::vector<ProgramInterface> table = makeTable();
    return table;
}

// The type depends on the source as well as the name. "TANGENT" is a vec4 for Mesh but a vec3 for
// Particle, and "POSITION" is a vec2 for Quad but a vec3 for Strip, so looking up by name alone
// would give wrong answers.
GLenum attributeType(VertexSource source, const std::string& name)
{
    struct Row
    {
        VertexSource source;
        const char* name;
        GLenum type;
    };
    // Each pair of source and name appears once, so row order does not affect the result. VS::None
    // has no rows, which makes every lookup for it return 0. A new vertex source needs its rows
    // here, or its attributes will all look unsupported.
    static const Row rows[] = {
        {VS::Mesh, "POSITION", V3}, {VS::Mesh, "NORMAL", V3}, {VS::Mesh, "TANGENT", V4}, {VS::Mesh, "TEXCOORD", V2},
        {VS::Particle, "POSITION", V3}, {VS::Particle, "NORMAL", V3}, {VS::Particle, "COLOR", V3}, {VS::Particle, "TANGENT", V3},
        {VS::Quad, "POSITION", V2},
        {VS::LensFlare, "POSITION", V2}, {VS::LensFlare, "TEXCOORD", V2}, {VS::LensFlare, "COLOR", V3},
        {VS::Strip, "POSITION", V3}, {VS::Strip, "NORMAL", V3}, {VS::Strip, "TEXCOORD", V2},
        {VS::CubeGrid, "POSITION", V3}, {VS::CubeGrid, "NORMAL", V3},
        {VS::Sea, "POSITION", V2},
        {VS::Text, "POSITION", V2}, {VS::Text, "TEXCOORD", V2},
    };
    // The name parameter is a std::string, so == compares characters and not pointers. The match
    // is exact and case-sensitive: "position" finds nothing.
    for (const Row& row : rows)
        if (row.source == source && name == row.name)
            return row.type;
    // Zero is not the code of any GLSL type, so it cannot be mistaken for a match.
    return 0;
}

} // namespace shaderset
