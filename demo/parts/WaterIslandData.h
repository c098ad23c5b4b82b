#pragma once

#include "parts/WaterIsland.h"

#include <cstddef>
#include <cstdint>

// What the water island's scene is built from, as tables: its files, its scene items by
// position, the snapshot schedule, the sixteen program branches with their blocks, states
// and pictures, the sampler sets under the island's program and the meshes it draws.
namespace WaterIslandData {

inline constexpr const char* kSceneFile = "data/scenes/water_island.lws";
inline constexpr const char* kFlowerBedFile = "data/models/flowerbed.bin";
inline constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// The part's scene items, by position in the file.
inline constexpr int kFirstTree = 1;
inline constexpr int kTreeCount = 4;
inline constexpr int kCuboidPath = 7;
inline constexpr int kFirstPipe = 8;
inline constexpr int kPipeCount = 20;
inline constexpr size_t kItemCount = kFirstPipe + kPipeCount + WaterIsland::SCENE_CAMERA_COUNT;

// Snapshot beats in the order they are added: the n-th takes tile n modulo 16, so a tile
// is only reused after its earlier sprite has faded.
inline constexpr float kFreezeBeats[WaterIsland::FREEZE_FRAME_COUNT] = {
    260.f, 259.75f, 259.5f, 259.25f, 259.f, 258.75f, 258.5f, 258.25f, 258.f, 229.f,  228.5f, 228.f, 227.5f, 227.f,
    226.5f, 226.f,  225.5f, 225.f,   224.5f, 224.f, 215.5f, 215.f,   214.5f, 214.f, 213.5f, 213.f,  212.5f, 212.f};

enum Blocks : uint8_t
{
    NO_BLOCKS = 0,
    ATMOSPHERE = 1,
    WATER = 2,
};

enum States
{
    DEFAULT_STATES,
    BEHIND_EVERYTHING,
    ALPHA_OVER_SKY,
    NO_CULLING,
    ALPHA_CUT,
    ALPHA_SPRITES,
    ADDITIVE,
    ALPHA_ADDITIVE,
    DARKENING,
};

struct Sampler
{
    const char* name;
    const char* texture;
};

struct Branch
{
    const char* program;
    // Drawn from start to stop, both included; always when stop is below start.
    float start;
    float stop;
    uint8_t blocks;
    States states;
    Sampler samplers[5];
};

enum BranchIndex
{
    B_SKY,
    B_CLOUDS,
    B_SEA,
    B_RIBBONS,
    B_GEOMETRY,
    B_TREES,
    B_PIPES,
    B_FLOWER_BED,
    B_GRASS,
    B_FLOWERS,
    B_FREEZE_FRAMES,
    B_CREATURES,
    B_LIGHT_BALLS,
    B_SHOCKWAVE,
    B_LINES,
    B_CIRCLES,
    BRANCH_COUNT
};

inline constexpr Branch kBranches[BRANCH_COUNT] = {
    {"skydome", 0, -1, ATMOSPHERE, BEHIND_EVERYTHING, {}},
    {"clouds", 0, -1, ATMOSPHERE, ALPHA_OVER_SKY, {{"clouds", "cloud_depth.png"}, {"noise", "perlin_noise_seamless.jpg"}}},
    {"waterisland/water",
     0,
     -1,
     WATER | ATMOSPHERE,
     DEFAULT_STATES,
     {{"diffuse", "water_color.jpg"},
      {"specular", "water_spec.jpg"},
      {"bumpmap", "water_dot3.jpg"},
      {"foam", "foam.jpg"},
      {"env", "mountains-256.dds"}}},
    {"waterisland/water_ribbon",
     192,
     284,
     WATER | ATMOSPHERE,
     NO_CULLING,
     {{"diffuse", "white.png"},
      {"specular", "white.png"},
      {"bumpmap", "mud-dot3.jpg"},
      {"env", "mountains-256.dds"},
      {"alphamask", "ribbon_mask.jpg"}}},
    {"geometry_atmos", 0, -1, ATMOSPHERE, DEFAULT_STATES, {}},
    {"waterisland/tree", 0, -1, ATMOSPHERE, DEFAULT_STATES, {{"diffuse", "stone.jpg"}}},
    {"waterisland/pipes", 0, -1, ATMOSPHERE, DEFAULT_STATES, {{"diffuse", "circuit-diff.jpg"}, {"specular", "grass-4.png"}}},
    {"waterisland/flowerbed",
     320,
     400,
     ATMOSPHERE,
     DEFAULT_STATES,
     {{"diffuse", "grass-4.png"}, {"specular", "circuit-diff.jpg"}}},
    {"waterisland/grass", 296, 400, ATMOSPHERE, NO_CULLING, {{"diffuse", "grass-4.png"}}},
    {"waterisland/flowers", 320, 400, ATMOSPHERE, ALPHA_CUT, {{"diffuse", "leaf.png"}}},
    {"waterisland/freezeframes", 0, -1, NO_BLOCKS, ALPHA_SPRITES, {{"diffuse", "freeze_frames_color"}}},
    {"waterisland/flagellum",
     0,
     -1,
     ATMOSPHERE,
     ADDITIVE,
     {{"diffuse", "trilobite.jpg"}, {"color_lut", "credits_color_lut.jpg"}}},
    {"waterisland/lightball",
     0,
     -1,
     NO_BLOCKS,
     ADDITIVE,
     {{"particle", "lightning2.jpg"}, {"color_lut", "default_color_lut.jpg"}}},
    {"waterisland/shockwave",
     0,
     -1,
     WATER | ATMOSPHERE,
     ADDITIVE,
     {{"diffuse", "shockwave.jpg"}, {"distort_lut", "noise.png"}}},
    {"waterisland/lines", 0, -1, NO_BLOCKS, ALPHA_ADDITIVE, {{"diffuse", "circuit2-spec.jpg"}}},
    {"waterisland/circles",
     192,
     284,
     NO_BLOCKS,
     DARKENING,
     {{"particle", "circle2.png"}, {"color_lut", "default_color_lut.jpg"}}},
};

// Opaque branches first, then the sea and the sky (the costliest shading, skipped where the
// opaque ones cover it), then the blended ones over all of it.
inline constexpr int kDrawOrder[BRANCH_COUNT] = {B_GEOMETRY,   B_TREES,   B_PIPES,         B_FLOWER_BED, B_GRASS,
                                                 B_SEA,        B_RIBBONS, B_SKY,           B_CLOUDS,     B_FLOWERS,
                                                 B_FREEZE_FRAMES, B_CREATURES, B_LIGHT_BALLS, B_SHOCKWAVE, B_LINES,
                                                 B_CIRCLES};

// The sampler sets of the island, the stones and the cuboid under "geometry_atmos".
inline constexpr Sampler kShore[] = {{"diffuse", "mud2.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "mud-dot3.jpg"}};
inline constexpr Sampler kHighGround[] = {
    {"diffuse", "mud.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "mud-dot3.jpg"}};
inline constexpr Sampler kStones[] = {{"diffuse", "stone.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "stone-dot3.jpg"}};
inline constexpr Sampler kCuboidSides[] = {{"diffuse", "plate-2.jpg"}, {"bumpmap", "plate-dot3.jpg"}, {"detail", "white.png"}};
inline constexpr Sampler kCuboidBlocks[] = {{"diffuse", "white.png"}, {"bumpmap", "simple_dot3.jpg"}, {"detail", "white.png"}};

struct MeshNeed
{
    const char* name;
    int bins;
};
inline constexpr MeshNeed kMeshes[] = {{"skydome-1.rmsh", 1}, {"clouds-1.rmsh", 1},      {"island-1.rmsh", 2},
                                {"asteroids-1.rmsh", 1}, {"cuboid2-1.rmsh", 8}, {"tree-1.rmsh", 2},
                                {"grass-1.rmsh", 1},   {"dill-1.rmsh", 1},       {"cuboid_lines-1.rmsh", 1}};

} // namespace WaterIslandData
