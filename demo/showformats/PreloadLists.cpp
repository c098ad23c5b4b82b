#include "showformats/PreloadLists.h"

#include <array>

namespace {

using namespace std::string_view_literals;

constexpr std::array kProgramsWithGeometry = {
    "awakening/circles"sv,         "awakening/cuboid_particles"sv, "awakening/forward_particle"sv,
    "chargeandblast/cloud_particle"sv, "chargeandblast/laser_particle"sv, "chargeandblast/lightball"sv,
    "chargeandblast/logo_particle"sv,  "space/planet_exp"sv,          "waterisland/circles"sv,
    "waterisland/flowers"sv,       "waterisland/freezeframes"sv,   "waterisland/lightball"sv,
    "waterisland/lines"sv,         "forward_particle"sv,           "flash_particle"sv,
};

constexpr std::array kPrograms = {
    "awakening/cuboid"sv,        "awakening/cuboid_ring"sv,   "awakening/cuboid_tube"sv,
    "awakening/water"sv,         "chargeandblast/crater"sv,   "chargeandblast/cuboid"sv,
    "chargeandblast/head"sv,     "chargeandblast/island"sv,   "chargeandblast/joints"sv,
    "chargeandblast/meta"sv,     "chargeandblast/pipe"sv,     "chargeandblast/tech"sv,
    "chargeandblast/tech_shadow"sv, "space/asteroids"sv,      "space/planet"sv,
    "space/planet_atmosphere"sv, "space/stars"sv,             "waterisland/flagellum"sv,
    "waterisland/flowerbed"sv,   "waterisland/grass"sv,       "waterisland/pipes"sv,
    "waterisland/shockwave"sv,   "waterisland/tree"sv,        "waterisland/water"sv,
    "waterisland/water_ribbon"sv, "clouds"sv,                 "geometry_atmos"sv,
    "lensflare"sv,               "skydome"sv,                 "forward/basic_shadow"sv,
    "post/blur"sv,               "post/motion_blur"sv,        "post/radial_blur"sv,
    "post/glow"sv,               "post/lightstreaks"sv,       "ssao/ssao4"sv,
    "post/downsample"sv,         "post/upscale"sv,
    "post/blit"sv,               "post/blit_ssao"sv,          "post/blit_glow"sv,
    "post/blit_glow_ssao"sv,     "post/blit_dof"sv,           "post/blit_dof_ssao"sv,
    "post/blit_dof_glow"sv,      "post/blit_dof_glow_ssao"sv, "text"sv,
};

constexpr std::array kTextures = {
    "earth_night.jpg"sv,     "earth_day.jpg"sv,         "earth_clouds.jpg"sv,  "pointlight.png"sv,
    "circle.png"sv,          "circle2.png"sv,           "sg_atom2.png"sv,      "filament.jpg"sv,
    "stars_color_lut.jpg"sv, "default_color_lut.jpg"sv, "credits_color_lut.jpg"sv,
    "asteroid-diffuse.jpg"sv, "asteroid-bump.jpg"sv,    "asteroid-spec.jpg"sv, "asteroid-dot3.jpg"sv,
    "dust.png"sv,            "lensflares.jpg"sv,        "water_color.jpg"sv,   "water_dot3.jpg"sv,
    "water_spec.jpg"sv,      "foam.jpg"sv,              "perlin_noise_seamless.jpg"sv,
    "cloud_depth.png"sv,     "mud.jpg"sv,               "mud2.jpg"sv,          "mud-dot3.jpg"sv,
    "stone.jpg"sv,           "stone-dot3.jpg"sv,        "terrain_detail.jpg"sv, "grass-4.png"sv,
    "mountains-256.dds"sv,   "lightning2.jpg"sv,        "trilobite.jpg"sv,     "plate-2.jpg"sv,
    "plate-dot3.jpg"sv,      "circuit-diff.jpg"sv,      "circuit-spec.jpg"sv,  "circuit-dot3.jpg"sv,
    "circuit2-diff.jpg"sv,   "circuit2-spec.jpg"sv,     "shockwave.jpg"sv,     "ring.jpg"sv,
    "cracks.jpg"sv,          "leaf.png"sv,              "korridor_flash.png"sv, "ribbon_mask.jpg"sv,
    "clouds.jpg"sv,          "crater_diff.png"sv,       "crater_spec.png"sv,   "crater_dot3.png"sv,
    "circuit_board.jpg"sv,   "steel-black.jpg"sv,       "steel.jpg"sv,         "color_map5.png"sv,
    "noise.png"sv,           "white.png"sv,             "grey.png"sv,          "black.png"sv,
    "orange.png"sv,          "simple_dot3.jpg"sv,       "end_credits.png"sv,
};

constexpr std::array kMeshes = {
    "earth-1.rmsh"sv,        "stars-1.rmsh"sv,        "asteroids-1.rmsh"sv,      "skydome-1.rmsh"sv,
    "clouds-1.rmsh"sv,       "island-1.rmsh"sv,       "grass-1.rmsh"sv,          "tree-1.rmsh"sv,
    "cuboid-1.rmsh"sv,       "cuboid2-1.rmsh"sv,      "cuboid3-1.rmsh"sv,        "cuboid4-1.rmsh"sv,
    "dill-1.rmsh"sv,         "tech_island-1.rmsh"sv,  "tech_island-2.rmsh"sv,    "tech_island-3.rmsh"sv,
    "island_explode-1.rmsh"sv, "crater-1.rmsh"sv,     "joints-1.rmsh"sv,         "beagle-1.rmsh"sv,
    "head-1.rmsh"sv,         "cuboid_lines-1.rmsh"sv,
};

static_assert(kProgramsWithGeometry.size() == 15);
static_assert(kPrograms.size() == 47);
static_assert(kTextures.size() == 61);
static_assert(kMeshes.size() == 22);

} // namespace

namespace PreloadLists
{
std::span<const std::string_view> programsWithGeometry() { return kProgramsWithGeometry; }
std::span<const std::string_view> programs() { return kPrograms; }
std::span<const std::string_view> textures() { return kTextures; }
std::span<const std::string_view> meshes() { return kMeshes; }
} // namespace PreloadLists
