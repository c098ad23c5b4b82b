/*
 * Reads the meshes named in a table and holds each one's bins, winding and attributes against its
 * entry, then checks the scenes and the flower bed that go with them. The mesh loop must run
 * first, because it fills binCounts, from which checkLayers learns how many layers a scene may
 * use. A mesh that is missing or does not load is reported and skipped, so the others are still
 * checked.
 */
#include "Checks.h"

#include "formats/MeshReader.h"
#include "math/Vec3.h"
#include "formats/VertexSemantic.h"
#include "showformats/LightwaveSceneLoader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

struct MeshContract
{
    const char* name;
    // More bins than this are accepted, but they too must have the primitive type below.
    size_t minimumBins;
    int primitiveType; // every bin's
    // Drawn with back faces culled: each triangle turns counter-clockwise towards the side
    // its normals point to, or the surface shows its inside.
    bool facesAlongNormals = false;
};

// Entries without a fourth value keep facesAlongNormals false, so their winding is not tested.
constexpr MeshContract kMeshes[] = {
    {"earth-1.rmsh", 1, 4, true},  {"stars-1.rmsh", 1, 4, true},   {"asteroids-1.rmsh", 1, 4, true},
    {"skydome-1.rmsh", 1, 4},      {"clouds-1.rmsh", 1, 4},        {"island-1.rmsh", 2, 4},
    {"grass-1.rmsh", 1, 4},        {"tree-1.rmsh", 2, 4},          {"cuboid-1.rmsh", 1, 4, true},
    {"cuboid2-1.rmsh", 8, 4},      {"cuboid3-1.rmsh", 4, 4},       {"cuboid4-1.rmsh", 5, 4},
    {"dill-1.rmsh", 1, 4},         {"tech_island-1.rmsh", 7, 4},   {"tech_island-2.rmsh", 5, 4},
    {"tech_island-3.rmsh", 5, 4},  {"island_explode-1.rmsh", 1, 4}, {"crater-1.rmsh", 1, 4},
    {"joints-1.rmsh", 1, 4},       {"beagle-1.rmsh", 1, 4},        {"head-1.rmsh", 1, 4},
    {"cuboid_lines-1.rmsh", 1, 1},
};

// An existing but empty file gives found as true with no bytes, and so counts as unreadable rather
// than missing.
std::vector<uint8_t> readBytes(const std::string& path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Object layers of a scene pick bin layer - 1 of a mesh: every layer must exist there.
void checkLayers(const std::string& dataDir, const char* sceneName, int pieces, const char* meshName, size_t bins,
                 Report& report)
{
    LightwaveSceneLoader loader;
    if (!loader.load(dataDir + "/scenes/" + sceneName))
        return; // the scene check reports it
    // Looks at no more than the first pieces items; a scene with fewer is not reported here.
    // Layers count from 1: with 4 bins, layers 1 to 4 pass, while 0 and 5 are problems.
    for (int i = 0; i < pieces && i < int(loader.m_items.size()); ++i) {
        int layer = loader.m_items[i].layer;
        if (layer < 1 || size_t(layer) > bins)
            report.problem(sceneName, "item " + std::to_string(i) + " uses layer " + std::to_string(layer) + " but " +
                                          meshName + " has " + std::to_string(bins) + " bins");
    }
}

// The offset counts from the start of the vertex: with a stride of 32, vertex 2 and offset 12 are
// read from 2 * 32 + 12 = 76. The index is not checked here, so it must lie within the mesh.
Vec3 vertexAt(const MeshData& mesh, uint32_t vertex, int offset)
{
    float v[3];
    std::memcpy(v, mesh.vertices.data() + size_t(vertex) * mesh.layout().stride + offset, sizeof v);
    return Vec3(v[0], v[1], v[2]);
}

// Triangles whose counter-clockwise normal points against the mean of their vertex normals.
size_t trianglesFacingAway(const MeshData& mesh)
{
    const MeshFormat::VertexLayout layout = mesh.layout();
    int positionOffset = -1, normalOffset = -1;
    for (const MeshFormat::Attribute& a : layout.attributes) {
        if (a.semantic == VS_POSITION)
            positionOffset = a.offset;
        if (a.semantic == VS_NORMAL)
            normalOffset = a.offset;
    }
    // Without both positions and normals there is nothing to compare, so no triangle is counted.
    if (positionOffset < 0 || normalOffset < 0)
        return 0;
    size_t away = 0;
    // Indices left over at the end of a bin are ignored: with 7 indices from 0, the triangles
    // start at 0 and 3.
    for (const IndexBin& bin : mesh.bins)
        for (int i = bin.firstIndex; i + 2 < bin.firstIndex + bin.indexCount; i += 3) {
            const uint32_t a = mesh.index(uint32_t(i)), b = mesh.index(uint32_t(i + 1)), c = mesh.index(uint32_t(i + 2));
            const Vec3 pa = vertexAt(mesh, a, positionOffset);
            const Vec3 ab = vertexAt(mesh, b, positionOffset) - pa, ac = vertexAt(mesh, c, positionOffset) - pa;
            // Points to the side from which a, b, c run counter-clockwise: (0,0,0), (1,0,0),
            // (0,1,0) give (0,0,1). Swapping two corners flips it.
            const Vec3 face = cross(ab, ac);
            // A sliver (a sphere's pole) has no side to face.
            const float longest = std::max({length(ab), length(ac), length(ac - ab)});
            // The cross product grows with the square of the size, so the limit does too and the
            // test works at any scale: a longest edge of 2 gives a limit of 0.00004. A triangle
            // shrunk to a point is skipped as well, as 0 <= 0 holds.
            if (length(face) <= 1e-5f * longest * longest)
                continue;
            // The sum serves as well as the mean, since only the sign of the dot product matters.
            const Vec3 normal = vertexAt(mesh, a, normalOffset) + vertexAt(mesh, b, normalOffset) +
                                vertexAt(mesh, c, normalOffset);
            away += dot(face, normal) < 0.0f;
        }
    return away;
}

} // namespace

void checkMeshFiles(const std::string& dataDir, Report& report)
{
    std::map<std::string, size_t> binCounts;
    for (const MeshContract& contract : kMeshes) {
        report.checked(contract.name);
        bool found = false;
        std::vector<uint8_t> bytes = readBytes(dataDir + "/models/" + contract.name, found);
        MeshData mesh;
        if (!found) {
            report.problem(contract.name, "missing");
            continue;
        }
        if (!MeshReader::read(bytes.data(), bytes.size(), mesh)) {
            report.problem(contract.name, "does not load (see the log line above)");
            continue;
        }
        // A mesh skipped above leaves no entry, and looking it up after the loop then gives 0
        // bins.
        binCounts[contract.name] = mesh.bins.size();
        if (mesh.bins.size() < contract.minimumBins)
            report.problem(contract.name, std::to_string(mesh.bins.size()) + " bins, at least " +
                                              std::to_string(contract.minimumBins) + " needed");
        if (contract.facesAlongNormals) {
            const size_t away = trianglesFacingAway(mesh);
            if (away > 0)
                report.problem(contract.name, "triangles turn their back to their normals (" + std::to_string(away) +
                                                  " of " + std::to_string(mesh.indexCount / 3) + ")");
        }
        if (mesh.attributeFlags & MeshFormat::HAS_COLOR)
            report.problem(contract.name, "carries colours, which no program can read");
        for (size_t b = 0; b < mesh.bins.size(); ++b)
            if (mesh.bins[b].primitiveType != contract.primitiveType)
                report.problem(contract.name, "bin " + std::to_string(b) + " has primitive type " +
                                                  std::to_string(mesh.bins[b].primitiveType) + ", " +
                                                  std::to_string(contract.primitiveType) + " needed");
    }
    // The number is how many leading items of the scene are checked against the mesh's bins.
    checkLayers(dataDir, "transformation_baked_ik.lws", 17, "cuboid3-1.rmsh", binCounts["cuboid3-1.rmsh"], report);
    checkLayers(dataDir, "charge_and_blast_baked_ik.lws", 34, "cuboid4-1.rmsh", binCounts["cuboid4-1.rmsh"], report);
    checkLayers(dataDir, "charge_and_blast_baked_joints.lws", 128, "joints-1.rmsh", binCounts["joints-1.rmsh"], report);

    report.checked("flowerbed.bin");
    bool found = false;
    std::vector<uint8_t> bed = readBytes(dataDir + "/models/flowerbed.bin", found);
    int32_t count = 0;
    // The file is a 4-byte count followed by 12 bytes a flower, so 3 flowers need exactly 40
    // bytes. The count is copied only once the size is known to be at least 4, and a negative
    // count is turned away before the cast to size_t could make it huge.
    if (!found)
        report.problem("flowerbed.bin", "missing");
    else if (bed.size() < 4 || (std::memcpy(&count, bed.data(), 4), count < 1))
        report.problem("flowerbed.bin", "needs at least one flower");
    else if (bed.size() != 4 + 12 * size_t(count))
        report.problem("flowerbed.bin", std::to_string(bed.size()) + " bytes for " + std::to_string(count) + " flowers");
}
