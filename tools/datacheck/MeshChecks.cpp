#include "Checks.h"

#include "io/MeshReader.h"
#include "scene/LightwaveSceneLoader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

struct MeshContract
{
    const char* name;
    size_t minimumBins;
    int primitiveType; // every bin's
};

constexpr MeshContract kMeshes[] = {
    {"earth-1.rmsh", 1, 4},        {"stars-1.rmsh", 1, 4},         {"asteroids-1.rmsh", 1, 4},
    {"skydome-1.rmsh", 1, 4},      {"clouds-1.rmsh", 1, 4},        {"island-1.rmsh", 2, 4},
    {"grass-1.rmsh", 1, 4},        {"tree-1.rmsh", 2, 4},          {"cuboid-1.rmsh", 1, 4},
    {"cuboid2-1.rmsh", 8, 4},      {"cuboid3-1.rmsh", 4, 4},       {"cuboid4-1.rmsh", 5, 4},
    {"dill-1.rmsh", 1, 4},         {"tech_island-1.rmsh", 7, 4},   {"tech_island-2.rmsh", 5, 4},
    {"tech_island-3.rmsh", 5, 4},  {"island_explode-1.rmsh", 1, 4}, {"crater-1.rmsh", 1, 4},
    {"joints-1.rmsh", 1, 4},       {"beagle-1.rmsh", 1, 4},        {"head-1.rmsh", 1, 4},
    {"cuboid_lines-1.rmsh", 1, 1},
};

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
    for (int i = 0; i < pieces && i < int(loader.m_items.size()); ++i) {
        int layer = loader.m_items[i].layer;
        if (layer < 1 || size_t(layer) > bins)
            report.problem(sceneName, "item " + std::to_string(i) + " uses layer " + std::to_string(layer) + " but " +
                                          meshName + " has " + std::to_string(bins) + " bins");
    }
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
        binCounts[contract.name] = mesh.bins.size();
        if (mesh.bins.size() < contract.minimumBins)
            report.problem(contract.name, std::to_string(mesh.bins.size()) + " bins, at least " +
                                              std::to_string(contract.minimumBins) + " needed");
        if (mesh.attributeFlags & MeshFormat::HAS_COLOR)
            report.problem(contract.name, "carries colours, which no program can read");
        for (size_t b = 0; b < mesh.bins.size(); ++b)
            if (mesh.bins[b].primitiveType != contract.primitiveType)
                report.problem(contract.name, "bin " + std::to_string(b) + " has primitive type " +
                                                  std::to_string(mesh.bins[b].primitiveType) + ", " +
                                                  std::to_string(contract.primitiveType) + " needed");
    }
    checkLayers(dataDir, "transformation_baked_ik.lws", 17, "cuboid3-1.rmsh", binCounts["cuboid3-1.rmsh"], report);
    checkLayers(dataDir, "charge_and_blast_baked_ik.lws", 34, "cuboid4-1.rmsh", binCounts["cuboid4-1.rmsh"], report);
    checkLayers(dataDir, "charge_and_blast_baked_joints.lws", 128, "joints-1.rmsh", binCounts["joints-1.rmsh"], report);

    report.checked("flowerbed.bin");
    bool found = false;
    std::vector<uint8_t> bed = readBytes(dataDir + "/models/flowerbed.bin", found);
    int32_t count = 0;
    if (!found)
        report.problem("flowerbed.bin", "missing");
    else if (bed.size() < 4 || (std::memcpy(&count, bed.data(), 4), count < 1))
        report.problem("flowerbed.bin", "needs at least one flower");
    else if (bed.size() != 4 + 12 * size_t(count))
        report.problem("flowerbed.bin", std::to_string(bed.size()) + " bytes for " + std::to_string(count) + " flowers");
}
