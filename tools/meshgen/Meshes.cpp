#include "Meshes.h"

#include "IslandShape.h"
#include "imagelib/Noise.h"

#include <cmath>

namespace mesh {

namespace {

constexpr float kPi = 3.14159265358979f;
using T = Transform;

std::function<float(V3)> rockShape(uint32_t seed, float roughness)
{
    return [seed, roughness](V3 d) {
        img::Noise noise(seed);
        float big = noise.fbm3(d.x * 1.2f, d.y * 1.2f, d.z * 1.2f, 3) * 0.35f;
        float small = noise.fbm3(d.x * 4, d.y * 4, d.z * 4, 4) * roughness;
        return big + small;
    };
}

// A leg segment or foot: a tapered box from the joint at the origin along +X.
void addLimb(MeshBuilder& b, float length, float thick, float tipScale)
{
    b.addBox({length * 0.5f, thick, thick}, T::translate({length * 0.5f, 0, 0}) * T::scale({1, 1, 1}));
    b.addBox({thick * 0.6f * tipScale, thick * 1.3f, thick * 1.3f}, T::translate({length, 0, 0}));
    b.addSphere(thick * 1.25f, 12, 8);
}

// A walking machine's pieces: body, leg segment, ring, tube, foot, then extras.
void addMachineBins(MeshBuilder& b, float scale, int extras)
{
    b.beginBin(); // 0 body
    b.addBox(V3{1.6f, 0.6f, 1.1f} * scale);
    b.addBox(V3{1.0f, 0.35f, 0.8f} * scale, T::translate(V3{0, 0.8f, 0} * scale));
    b.addCylinder(0.25f * scale, 0.18f * scale, 0, 0.6f * scale, 12, T::translate(V3{1.2f, 0.5f, 0} * scale));
    b.beginBin(); // 1 leg segment
    addLimb(b, 2.0f, 0.18f, 1.0f);
    b.beginBin(); // 2 ring around local Y, unit radius
    b.addTorus(1.0f, 0.08f, 32, 8);
    b.beginBin(); // 3 tube segment along local Y, world units: a sleeve of light wider than the rings
    b.addCylinder(0.6f, 0.6f, -0.9f, 0.9f, 16, {}, false);
    b.beginBin(); // 4 foot
    addLimb(b, 2.0f, 0.14f, 2.0f);
    b.addBox({0.35f, 0.08f, 0.35f}, T::translate({2.0f, -0.12f, 0}));
    for (int e = 0; e < extras; ++e) {
        b.beginBin();
        switch (e % 3) {
        case 0: // armour plate
            b.addBox(V3{0.9f, 0.08f, 0.7f} * scale);
            break;
        case 1: // cannon barrel along +X
            b.addCylinder(0.16f * scale, 0.12f * scale, 0, 2.2f * scale, 16, T::rotateZ(-kPi / 2));
            b.addSphere(0.3f * scale, 12, 8);
            break;
        default: // antenna
            b.addCylinder(0.03f, 0.02f, 0, 1.5f * scale, 6);
            b.addSphere(0.08f, 8, 6, T::translate(V3{0, 1.5f * scale, 0}));
        }
    }
}

// A tech island: one bin per material group, all about the island's own origin.
void addTechIsland(MeshBuilder& b, uint32_t seed, int bins, float radius)
{
    img::Random random(seed);
    for (int bin = 0; bin < bins; ++bin) {
        b.beginBin();
        if (bin == 0) { // the base platform
            b.addCylinder(radius, radius * 0.8f, -3.0f, 0.0f, 24);
            b.addCylinder(radius * 0.6f, radius * 0.3f, -8.0f, -3.0f, 16);
            continue;
        }
        int count = 3 + static_cast<int>(random.uniform() * 5);
        for (int k = 0; k < count; ++k) {
            float a = random.uniform() * 2 * kPi, r = random.range(0.1f, 0.8f) * radius;
            V3 at{std::cos(a) * r, 0, std::sin(a) * r};
            float h = random.range(0.5f, 5.0f) * (bin % 2 ? 1.0f : 0.5f);
            if (random.uniform() < 0.5f)
                b.addBox({random.range(0.4f, 1.6f), h * 0.5f, random.range(0.4f, 1.6f)},
                         T::translate(at + V3{0, h * 0.5f, 0}) * T::rotateY(a));
            else
                b.addCylinder(random.range(0.3f, 1.0f), random.range(0.2f, 0.8f), 0, h, 12, T::translate(at));
        }
    }
}

} // namespace

void earth(MeshBuilder& b)
{
    b.beginBin();
    b.addSphere(1.0f, 96, 48);
}

void stars(MeshBuilder& b)
{
    // Seen from inside, centred on the planet: its far side stays inside the far plane (1024)
    // for every camera within about 300 units of the planet.
    b.beginBin();
    b.addSphere(700.0f, 48, 24, {}, true);
}

void asteroids(MeshBuilder& b)
{
    // 320 triangles a rock: the 256 belt rocks are specks and the 64 island stones a few dozen
    // pixels across, and the normal map carries their surface; a finer sphere only cost
    // vertex work (a third of Space's frame at 1280 triangles a rock).
    for (int variant = 0; variant < 6; ++variant) {
        b.beginBin();
        V3 stretch{1.0f + 0.15f * variant, 0.8f + 0.05f * variant, 1.0f};
        b.addRock(2, rockShape(13001 + variant, 0.12f), T::scale(stretch * (1.0f / 1.15f)));
    }
}

void skydome(MeshBuilder& b)
{
    // Upper hemisphere of radius 90 (drawn at scale 10) plus a skirt under the horizon.
    b.beginBin();
    const int slices = 48, stacks = 16;
    uint32_t base = 0;
    for (int j = 0; j <= stacks + 2; ++j) {
        float lat = j <= stacks ? (1.0f - j / float(stacks)) * kPi / 2 : -(j - stacks) * 0.08f;
        for (int i = 0; i <= slices; ++i) {
            float lon = i / float(slices) * 2 * kPi;
            V3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            uint32_t idx = b.addVertex({n * 90.0f, n * -1.0f, i / float(slices), j / float(stacks + 2)});
            if (j == 0 && i == 0)
                base = idx;
        }
    }
    for (int j = 0; j < stacks + 2; ++j)
        for (int i = 0; i < slices; ++i) {
            uint32_t a = base + j * (slices + 1) + i, c = a + slices + 1;
            // Wound to face inwards: the dome is only ever seen from inside.
            b.addTriangle(a, c, a + 1);
            b.addTriangle(a + 1, c, c + 1);
        }
}

void clouds(MeshBuilder& b)
{
    // A shallow cap of cloud layer above the camera, within the far plane.
    b.beginBin();
    // Built upside down and mirrored back, so it faces down at the viewer below it.
    b.addHeightField(700.0f, 32, [](float x, float z) { return (x * x + z * z) / 4000.0f - 180.0f; }, nullptr, 4.0f,
                     T::scale({1.0f, -1.0f, 1.0f}));
}

void island(MeshBuilder& b)
{
    // Bin 0 the low shore, bin 1 the higher ground: same surface, split by height.
    b.beginBin();
    b.addHeightField(40.0f, 120, islandHeight, [](float h) { return h < 2.5f && h > -6.0f; }, 8.0f);
    b.beginBin();
    b.addHeightField(40.0f, 120, islandHeight, [](float h) { return h >= 2.5f; }, 8.0f);
}

void grass(MeshBuilder& b)
{
    b.beginBin();
    img::Random random(14001);
    for (int tuft = 0; tuft < 600; ++tuft) {
        float a = random.uniform() * 2 * kPi, r = std::sqrt(random.uniform()) * kIslandRadius * 0.85f;
        float x = std::cos(a) * r, z = std::sin(a) * r, y = islandHeight(x, z);
        if (y < 0.8f)
            continue;
        float height = random.range(0.5f, 0.9f), width = random.range(0.5f, 0.8f), turn = random.uniform() * kPi;
        // Two crossed quads per tuft.
        for (int q = 0; q < 2; ++q) {
            float ang = turn + q * kPi / 2;
            V3 side{std::cos(ang) * width * 0.5f, 0, std::sin(ang) * width * 0.5f};
            V3 base{x, y - 0.05f, z};
            V3 n = normalize(cross(side, {0, 1, 0}));
            // v runs from 0 at the root to 1 at the tip: the grass shader bends the tips in the wind.
            uint32_t v0 = b.addVertex({base - side, n, 0, 0});
            b.addVertex({base + side, n, 1, 0});
            b.addVertex({base + side + V3{0, height, 0}, n, 1, 1});
            b.addVertex({base - side + V3{0, height, 0}, n, 0, 1});
            b.addTriangle(v0, v0 + 1, v0 + 2);
            b.addTriangle(v0, v0 + 2, v0 + 3);
        }
    }
}

void tree(MeshBuilder& b)
{
    b.beginBin(); // 0 crown, drawn under the trunk's transform
    b.addRock(2, rockShape(15001, 0.2f), T::translate({0, 4.6f, 0}) * T::scale({1.8f, 1.5f, 1.8f}));
    b.addRock(2, rockShape(15002, 0.2f), T::translate({0.9f, 3.9f, 0.4f}) * T::scale({1.1f, 1.0f, 1.1f}));
    b.beginBin(); // 1 trunk, origin at the base
    b.addCylinder(0.35f, 0.18f, -0.3f, 4.2f, 12);
    b.addCylinder(0.12f, 0.06f, 0, 1.4f, 8, T::translate({0, 2.8f, 0}) * T::rotateZ(-0.7f));
}

void cuboid(MeshBuilder& b)
{
    b.beginBin();
    b.addBox({1, 1, 1}, {}, 0.5f);
    for (int k = 0; k < 4; ++k)
        b.addBox({0.2f, 1.05f, 0.2f}, T::rotateY(k * kPi / 2) * T::translate({0.9f, 0, 0.9f}));
}

void cuboid2(MeshBuilder& b)
{
    // Four XY-quadrant side pieces of a 3-unit cube, then four inner bars about the origin.
    // The bars are longer than the cube is deep: grown from nothing (scaled about the
    // origin) they push out through its front and back faces, so their extrusion is seen.
    const float sx[4] = {-1, 1, -1, 1}, sy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        b.beginBin();
        b.addBox({0.72f, 0.72f, 1.5f}, T::translate({sx[k] * 0.76f, sy[k] * 0.76f, 0}), 0.33f);
    }
    for (int k = 0; k < 4; ++k) {
        b.beginBin();
        b.addBox({0.26f, 0.26f, 2.3f}, T::translate({sx[k] * 0.45f, sy[k] * 0.45f, 0}), 0.33f);
    }
}

void cuboid3(MeshBuilder& b)
{
    addMachineBins(b, 1.0f, 1);
}

void cuboid4(MeshBuilder& b)
{
    addMachineBins(b, 1.4f, 3);
}

void dill(MeshBuilder& b)
{
    b.beginBin();
    b.addAnnulus(0.55f, 1.0f, 64, T::translate({0, 0.05f, 0}));
}

void techIsland1(MeshBuilder& b) { addTechIsland(b, 16001, 7, 9.0f); }
void techIsland2(MeshBuilder& b) { addTechIsland(b, 16002, 5, 7.0f); }
void techIsland3(MeshBuilder& b) { addTechIsland(b, 16003, 5, 6.0f); }

void islandExplode(MeshBuilder& b)
{
    // Rocky lumps that the shader cracks open; each bin one piece. The part draws it at
    // (-60, 10, 0), where the tech islands stand: modelled off that place, it rises from the
    // sea at (-36, 0, -18), between the crater and the machine's laser.
    const T place = T::translate({24.0f, -10.0f, -18.0f});
    for (int piece = 0; piece < 6; ++piece) {
        b.beginBin();
        float a = piece / 6.0f * 2 * kPi;
        V3 at{std::cos(a) * 7.0f, 0, std::sin(a) * 7.0f};
        b.addRock(3, rockShape(17001 + piece, 0.15f), place * T::translate(at) * T::scale({6.0f, 4.0f, 6.0f}));
    }
    b.beginBin();
    b.addRock(3, rockShape(17010, 0.15f), place * T::scale({9.0f, 6.0f, 9.0f}));
}

void crater(MeshBuilder& b)
{
    // Ring-walled crater island in world coordinates, west of the origin.
    b.beginBin();
    img::Noise noise(18001);
    auto height = [&](float x, float z) {
        float r = std::sqrt(x * x + z * z) / 28.0f;
        float rim = 6.0f * std::exp(-(r - 0.7f) * (r - 0.7f) * 30.0f);
        float bowl = -2.0f * std::exp(-r * r * 8.0f);
        return rim + bowl - 4.0f * std::max(0.0f, r - 0.9f) + noise.fbm(x / 10 + 5, z / 10 + 5, 64, 4) * 0.8f;
    };
    // Its pictures are one crater each (rim, scorched bowl, edges fading out): stretched once
    // over the whole island, not tiled.
    b.addHeightField(36.0f, 96, height, [](float h) { return h > -3.5f; }, 1.0f, T::translate({-60.0f, 0, 0}));
}

void joints(MeshBuilder& b)
{
    b.beginBin(); // 0 ball joint
    b.addSphere(0.4f, 16, 10);
    b.beginBin(); // 1 segment along +X
    b.addCylinder(0.15f, 0.15f, 0, 2.0f, 12, T::rotateZ(-kPi / 2));
    b.beginBin(); // 2 hinge plate
    b.addBox({0.5f, 0.1f, 0.35f});
    b.beginBin(); // 3 small block
    b.addBox({0.25f, 0.25f, 0.25f});
}

void beagle(MeshBuilder& b)
{
    // A small survey ship: hull along +Z, two fins, an engine at the back.
    b.beginBin();
    b.addRock(2, [](V3) { return 0.0f; }, T::scale({0.9f, 0.6f, 2.4f}));
    b.addBox({1.6f, 0.06f, 0.5f}, T::translate({0, 0, -0.8f}));
    b.addBox({0.06f, 0.7f, 0.4f}, T::translate({0, 0.6f, -1.4f}));
    b.addCylinder(0.35f, 0.45f, 0, 0.6f, 16, T::translate({0, 0, -2.2f}) * T::rotateX(-kPi / 2));
}

void head(MeshBuilder& b)
{
    b.beginBin();
    // Monumental: the centre of the closing part's ring of islands, five units across.
    const T size = T::scale({1.9f, 1.9f, 1.9f});
    b.addRock(3, [](V3 d) { return -0.1f * d.y * d.y + 0.05f * d.z; }, size * T::scale({2.2f, 2.6f, 2.4f}));
    b.addBox({1.6f, 0.35f, 0.3f}, size * T::translate({0, 0.3f, 2.2f}));
    b.addCylinder(0.12f, 0.05f, 0, 1.6f, 8, size * T::translate({1.2f, 2.0f, 0}));
}

void cuboidLines(MeshBuilder& b)
{
    // The cuboid's edges and a grid on its faces, as lines.
    b.beginBin(1);
    const float h = 1.55f;
    auto line = [&](V3 p, V3 q) {
        V3 n = normalize(p + q);
        uint32_t a = b.addVertex({p, n, 0, 0});
        uint32_t c = b.addVertex({q, n, 1, 0});
        b.addLine(a, c);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int s1 = -1; s1 <= 1; s1 += 2)
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                V3 p, q;
                float* pp = &p.x;
                float* qq = &q.x;
                pp[axis] = -h, qq[axis] = h;
                pp[(axis + 1) % 3] = qq[(axis + 1) % 3] = s1 * h;
                pp[(axis + 2) % 3] = qq[(axis + 2) % 3] = s2 * h;
                line(p, q);
            }
    for (int k = 1; k < 4; ++k) {
        float c = -h + k * (2 * h / 4);
        for (float z : {-h, h}) {
            line({c, -h, z}, {c, h, z});
            line({-h, c, z}, {h, c, z});
        }
    }
}

const std::vector<MeshRecipe>& recipes()
{
    static const std::vector<MeshRecipe> all = {
        {"earth-1.rmsh", earth, 1},          {"stars-1.rmsh", stars, 1},
        {"asteroids-1.rmsh", asteroids, 1},  {"skydome-1.rmsh", skydome, 1},
        {"clouds-1.rmsh", clouds, 1},        {"island-1.rmsh", island, 2},
        {"grass-1.rmsh", grass, 1},          {"tree-1.rmsh", tree, 2},
        {"cuboid-1.rmsh", cuboid, 1},        {"cuboid2-1.rmsh", cuboid2, 8},
        {"cuboid3-1.rmsh", cuboid3, 4},      {"cuboid4-1.rmsh", cuboid4, 5},
        {"dill-1.rmsh", dill, 1},            {"tech_island-1.rmsh", techIsland1, 7},
        {"tech_island-2.rmsh", techIsland2, 5}, {"tech_island-3.rmsh", techIsland3, 5},
        {"island_explode-1.rmsh", islandExplode, 1}, {"crater-1.rmsh", crater, 1},
        {"joints-1.rmsh", joints, 4},        {"beagle-1.rmsh", beagle, 1},
        {"head-1.rmsh", head, 1},            {"cuboid_lines-1.rmsh", cuboidLines, 1},
    };
    return all;
}

} // namespace mesh
