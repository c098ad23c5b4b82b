/*
 * Decodes the pictures of the preload list, plus a few more, and reports those the show could not
 * use as they are. Files ending in .dds go through DDSReader and must be full cube maps; the
 * others go through decode and are then held to rules on height, alpha and size. The loading
 * screen's picture lies in a directory of its own and is checked last.
 */
#include "Checks.h"

#include "showformats/PreloadLists.h"

#include "formats/DDSReader.h"
#include "formats/JPEGDecoder.h"
#include "formats/PNGDecoder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Pictures the show opens beyond its preload list: the raw-pixel ones the parts read themselves.
constexpr const char* kRawPictures[] = {"tessarine.png", "vondrel.png", "greetings.png"};

// Data pictures read as values: an alpha channel would be premultiplied into them.
constexpr const char* kNoAlpha[] = {"crater_spec.png", "crater_dot3.png", "color_map5.png", "noise.png",
                                    "tessarine.png",   "vondrel.png",     "greetings.png"};

// Whatever does not end in .png is decoded as JPEG. A file that cannot be opened still reaches the
// decoder, as an empty buffer; found lets the caller tell that case from broken data.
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
    std::vector<std::string> names(PreloadLists::textures().begin(), PreloadLists::textures().end());
    names.insert(names.end(), std::begin(kRawPictures), std::end(kRawPictures));
    for (const std::string& file : names) {
        report.checked(file);
        std::string path = dataDir + "/textures/" + file;
        if (file.ends_with(".dds")) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            DDSImage dds;
            // The iterators read through the stream's buffer and leave its state alone. An
            // existing but empty file therefore stays good() and goes on to the reader, while one
            // that did not open is called missing.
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
        // Two channels are grey with alpha and four are colour with alpha; one or three carry
        // none.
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
    // With three bytes a pixel, a width of 6 gives rows of 18 bytes where GL would step by 20, so
    // each row would slip further. A width divisible by 4 fits for any channel count.
    if (!decode(dataDir + "/loading/loading.jpg", "loading.jpg", loading, found))
        report.problem("loading.jpg", found ? "does not decode" : "missing");
    else if (loading.width % 4 != 0)
        report.problem("loading.jpg", "width " + std::to_string(loading.width) +
                                          " is not a multiple of 4 (it is uploaded with 4-byte row alignment)");
}
