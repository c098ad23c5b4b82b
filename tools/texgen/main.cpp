// Writes every picture of the show into <data dir>/textures and <data dir>/loading.
#include "EnvironmentDDS.h"
#include "Generators.h"

#include "imagelib/Draw.h"
#include "imagelib/ImageWriter.h"
#include "imagelib/TextRenderer.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using img::Image;

// A failed write is reported here with its full path and handed back as false, so the caller can
// go on with the remaining pictures and still remember the failure.
bool save(const std::string& path, const Image& image)
{
    // The file name alone picks the encoder, and the match is case-sensitive: "dust.png" goes to
    // writePNG, while "foam.jpg", or even a name ending in ".PNG", goes to writeJPEG. JPEG is
    // lossy and has no alpha channel, so changing an entry's extension changes the stored pixels
    // too.
    bool ok = path.ends_with(".png") ? img::writePNG(path, image) : img::writeJPEG(path, image);
    if (!ok)
        std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // argc counts the program name, so 2 means exactly one argument; extra arguments are refused
    // as well as a missing one.
    if (argc != 2) {
        std::fprintf(stderr, "usage: texgen DATA_DIR\n");
        return 2;
    }
    // Without its font every picture with lettering would come out blank, and nothing would say so.
    const std::string font = img::defaultFontPath();
    // The renderer is a temporary that serves only as a probe and is gone after this test. Doing
    // it first means a missing font ends the run before any directory or file is created.
    if (!img::TextRenderer(font).ok()) {
        std::fprintf(stderr, "texgen: cannot open the font %s (Debian package fonts-dejavu-core)\n", font.c_str());
        return 1;
    }
    // The names below are appended as plain text, so a relative DATA_DIR is resolved against the
    // working directory.
    const std::string data = argv[1];
    // Missing parents are created too, and a directory that already exists is no error, so the
    // tool can be run again over its own output. This overload throws on failure, which ends the
    // run before any picture is computed.
    std::filesystem::create_directories(data + "/textures");
    std::filesystem::create_directories(data + "/loading");

    // The materials are computed once up front because several files draw on the same one:
    // asteroid supplies its diffuse, specular and dot3 pictures. The lambdas below capture these
    // variables by reference, so they must outlive the loop that calls them.
    gen::Material asteroid = gen::asteroid();
    gen::Material mud = gen::mud(0);
    gen::Material mud2 = gen::mud(1);
    gen::Material stone = gen::stone();
    gen::Material plate = gen::plate();
    gen::Material circuit = gen::circuit();
    gen::Material circuit2 = gen::circuit2();
    gen::Material crater = gen::crater();

    // Each entry pairs a file name with a function, so nothing in the table is drawn until the
    // loop calls it. The map sorts by name, so files are written in that order rather than as
    // listed, and two entries with the same name would silently collapse into one.
    const std::map<std::string, std::function<Image()>> textures = {
        {"earth_night.jpg", gen::earthNight},
        {"earth_day.jpg", gen::earthDay},
        {"earth_clouds.jpg", gen::earthClouds},
        {"pointlight.png", gen::pointLight},
        {"circle.png", gen::circle},
        {"circle2.png", gen::circleRing},
        {"sg_atom2.png", gen::starSprite},
        {"filament.jpg", gen::filamentDome},
        {"stars_color_lut.jpg", gen::starsLut},
        {"default_color_lut.jpg", gen::defaultLut},
        {"credits_color_lut.jpg", gen::creditsLut},
        {"asteroid-diffuse.jpg", [&] { return asteroid.diffuse; }},
        {"asteroid-bump.jpg", gen::cracks},
        {"asteroid-spec.jpg", [&] { return asteroid.specular; }},
        {"asteroid-dot3.jpg", [&] { return img::normalMapFromHeight(asteroid.height, 6.0f); }},
        {"dust.png", gen::dust},
        {"lensflares.jpg", gen::lensFlares},
        {"water_color.jpg", gen::waterColor},
        {"water_dot3.jpg", [] { return img::normalMapFromHeight(gen::waterHeight(), 4.0f); }},
        {"water_spec.jpg", gen::waterSpecular},
        {"foam.jpg", gen::foam},
        {"perlin_noise_seamless.jpg", gen::perlinSeamless},
        {"cloud_depth.png", gen::cloudDepth},
        {"mud.jpg", [&] { return mud.diffuse; }},
        {"mud2.jpg", [&] { return mud2.diffuse; }},
        {"mud-dot3.jpg", [&] { return img::normalMapFromHeight(mud.height, 5.0f); }},
        {"stone.jpg", [&] { return stone.diffuse; }},
        {"stone-dot3.jpg", [&] { return img::normalMapFromHeight(stone.height, 5.0f); }},
        {"terrain_detail.jpg", gen::terrainDetail},
        {"grass-4.png", gen::grassBlades},
        {"lightning2.jpg", gen::lightningBall},
        {"trilobite.jpg", gen::trilobite},
        {"plate-2.jpg", [&] { return plate.diffuse; }},
        {"plate-dot3.jpg", [&] { return img::normalMapFromHeight(plate.height, 8.0f); }},
        {"circuit-diff.jpg", [&] { return circuit.diffuse; }},
        {"circuit-spec.jpg", [&] { return circuit.specular; }},
        {"circuit-dot3.jpg", [&] { return img::normalMapFromHeight(circuit.height, 4.0f); }},
        {"circuit2-diff.jpg", [&] { return circuit2.diffuse; }},
        {"circuit2-spec.jpg", [&] { return circuit2.specular; }},
        {"shockwave.jpg", gen::shockwave},
        {"ring.jpg", gen::ringSprite},
        {"cracks.jpg", gen::cracks},
        {"leaf.png", gen::leaf},
        {"korridor_flash.png", gen::korridorFlash},
        {"ribbon_mask.jpg", gen::ribbonMask},
        {"clouds.jpg", gen::cloudAtlas},
        {"crater_diff.png", gen::craterDiffuse},
        {"crater_spec.png", [&] { return crater.specular; }},
        {"crater_dot3.png", [&] { return img::normalMapFromHeight(crater.height, 6.0f); }},
        {"circuit_board.jpg", gen::circuitBoard},
        {"steel-black.jpg", [] { return gen::steel(true); }},
        {"steel.jpg", [] { return gen::steel(false); }},
        {"color_map5.png", gen::gradingLut},
        {"noise.png", gen::noiseRGB},
        {"white.png", [] { return gen::plain(1, 1, 1); }},
        {"grey.png", [] { return gen::plain(0.5f, 0.5f, 0.5f); }},
        {"black.png", [] { return gen::plain(0, 0, 0); }},
        {"orange.png", [] { return gen::plain(1.0f, 0.45f, 0.08f); }},
        {"simple_dot3.jpg", [] { return gen::plain(0.5f, 0.5f, 1.0f, 8); }},
        {"end_credits.png", gen::endCredits},
        {"tessarine.png", gen::titleWord},
        {"vondrel.png", gen::groupLogo},
        {"greetings.png", gen::greetings},
        {"font.png", gen::fontAtlas},
    };
    bool ok = true;
    // Here save() stands left of && so that it runs even when ok is already false; the other way
    // round, the first failure would skip every later picture. With results true, false, true, ok
    // goes true, false, false, and all three writes are attempted. Each image is a temporary,
    // released before the next one is made.
    for (const auto& [name, make] : textures)
        ok = save(data + "/textures/" + name, make()) && ok;
    ok = save(data + "/loading/loading.jpg", gen::loadingScreen()) && ok;
    // The cube map is written by its own function instead of save(), so its error message has to
    // be printed here. It is attempted even if earlier pictures failed.
    if (!gen::writeEnvironmentCube(data + "/textures/mountains-256.dds", 256)) {
        std::fprintf(stderr, "texgen: cannot write mountains-256.dds\n");
        ok = false;
    }
    // A single failed write makes the exit status 1, which a build script can test; 2 is kept for
    // wrong usage.
    return ok ? 0 : 1;
}
