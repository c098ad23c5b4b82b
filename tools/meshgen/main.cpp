// Writes every mesh of the show into <data dir>/models, and the flower bed.
#include "IslandShape.h"
#include "Meshes.h"

#include "imagelib/Noise.h"
#include "showformats/FlowerBedFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Stalk roots on the island's surface.
bool writeFlowerBed(const std::string& path)
{
    img::Random random(19001);
    std::vector<Vec3> roots;
    // Draws until 160 points pass, so the ring between radii 6 and 22 must hold some ground at 0.6
    // or higher, or the loop never ends.
    while (roots.size() < 160) {
        // The radius is drawn directly, without the square root that grass() takes, so roots stand
        // denser towards the inner edge.
        float a = random.uniform() * 6.2831853f, r = random.range(6.0f, 22.0f);
        float x = std::cos(a) * r, z = std::sin(a) * r, y = mesh::islandHeight(x, z);
        if (y < 0.6f)
            continue;
        roots.push_back(Vec3(x, y, z));
    }
    return FlowerBedFile::write(path, roots);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen DATA_DIR\n");
        return 2;
    }
    std::string models = std::string(argv[1]) + "/models";
    std::filesystem::create_directories(models);
    bool ok = true;
    for (const mesh::MeshRecipe& recipe : mesh::recipes()) {
        mesh::MeshBuilder builder;
        recipe.build(builder);
        // The bin count is tested first, so a mesh with too few bins is not written. Either
        // failure is reported and the remaining recipes still run, with exit code 1 at the end.
        if (builder.binCount() < recipe.minimumBins || !builder.write((models + "/" + recipe.name).c_str())) {
            std::fprintf(stderr, "meshgen: cannot make %s\n", recipe.name.c_str());
            ok = false;
        }
    }
    if (!writeFlowerBed(models + "/flowerbed.bin")) {
        std::fprintf(stderr, "meshgen: cannot write the flower bed\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
