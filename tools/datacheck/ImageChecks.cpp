#include "Checks.h"

#include "io/DDSReader.h"
#include "io/JPEGDecoder.h"
#include "io/PNGDecoder.h"

#include <fstream>
#include <iterator>

namespace {

// Every picture the show opens; the loader is chosen by the extension.
constexpr const char* kTextures[] = {
    "earth_night.jpg", "earth_day.jpg", "earth_clouds.jpg", "pointlight.png", "circle.png", "circle2.png",
    "sg_atom2.png", "filament.jpg", "stars_color_lut.jpg", "default_color_lut.jpg", "credits_color_lut.jpg",
    "asteroid-diffuse.jpg", "asteroid-bump.jpg", "asteroid-spec.jpg", "asteroid-dot3.jpg", "dust.png",
    "lensflares.jpg", "water_color.jpg", "water_dot3.jpg", "water_spec.jpg", "foam.jpg",
    "perlin_noise_seamless.jpg", "cloud_depth.png", "mud.jpg", "mud2.jpg", "mud-dot3.jpg", "stone.jpg",
    "stone-dot3.jpg", "terrain_detail.jpg", "grass-4.png", "mountains-256.dds", "lightning2.jpg", "trilobite.jpg",
    "plate-2.jpg", "plate-dot3.jpg", "circuit-diff.jpg", "circuit-spec.jpg", "circuit-dot3.jpg",
    "circuit2-diff.jpg", "circuit2-spec.jpg", "shockwave.jpg", "ring.jpg", "cracks.jpg", "leaf.png",
    "korridor_flash.png", "ribbon_mask.jpg", "clouds.jpg", "crater_diff.png", "crater_spec.png",
    "crater_dot3.png", "circuit_board.jpg", "steel-black.jpg", "steel.jpg", "color_map5.png", "noise.png",
    "white.png", "grey.png", "black.png", "orange.png", "simple_dot3.jpg", "end_credits.png",
    "tessarine.png", "vondrel.png", "greetings.png",
};

// Data pictures read as values: an alpha channel would be premultiplied into them.
constexpr const char* kNoAlpha[] = {"crater_spec.png", "crater_dot3.png", "color_map5.png", "noise.png",
                                    "tessarine.png",   "vondrel.png",     "greetings.png"};

bool decode(const std::string& path, const std::string& name, DecodedImage& image, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (name.ends_with(".png"))
        return PNGDecoder::decode(bytes.data(), bytes.size(), false, image);
    return JPEGDecoder::decode(bytes.data(), bytes.size(), image);
}

} // namespace

void checkImageFiles(const std::string& dataDir, Report& report)
{
    for (const char* name : kTextures) {
        std::string file = name;
        report.checked(file);
        std::string path = dataDir + "/textures/" + file;
        if (file.ends_with(".dds")) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            DDSImage dds;
            if (!in.good() && bytes.empty())
                report.problem(file, "missing");
            else if (!DDSReader::read(bytes.data(), bytes.size(), dds))
                report.problem(file, "does not load (see the log line above)");
            else if (!dds.isCube())
                report.problem(file, "must be a cube map: the sea samples it as one");
            else if (dds.levels != DDSFormat::fullChainLevels(dds.width, dds.height))
                report.problem(file, "needs its full mip chain: " + std::to_string(dds.levels) + " levels");
            continue;
        }
        DecodedImage image;
        bool found = false;
        if (!decode(path, file, image, found)) {
            report.problem(file, found ? "does not decode (see the log line above)" : "missing");
            continue;
        }
        // A picture one row high becomes a 1D texture; every program samples these in 2D.
        if (image.height < 2)
            report.problem(file, "is one row high, so it would load as a 1D texture");
        for (const char* data : kNoAlpha)
            if (file == data && (image.channels == 2 || image.channels == 4))
                report.problem(file, "has an alpha channel; values would be premultiplied");
        if (file == "greetings.png" && (image.width != 256 || image.height != 128))
            report.problem(file, "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                                     ", 256 x 128 needed");
    }
    report.checked("loading.jpg");
    DecodedImage loading;
    bool found = false;
    if (!decode(dataDir + "/loading/loading.jpg", "loading.jpg", loading, found))
        report.problem("loading.jpg", found ? "does not decode" : "missing");
    else if (loading.width % 4 != 0)
        report.problem("loading.jpg", "width " + std::to_string(loading.width) +
                                          " is not a multiple of 4 (it is uploaded with 4-byte row alignment)");
}
