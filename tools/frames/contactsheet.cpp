// One picture of many frames in a grid, each labelled with its beat and part, from the
// folder that `tessarine --frames LIST --output DIR` wrote (its index.txt lists the frames).
#include "FrameDiff.h"

#include "imagelib/Image.h"
#include "imagelib/ImageWriter.h"
#include "imagelib/TextRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of index.txt, whose three fields are separated by tabs.
struct Entry
{
    std::string beat;
    std::string part;
    std::string file;
};

constexpr int kLabelHeight = 20;
constexpr int kGap = 4;

// Box-filtered copy of a decoded frame (rows bottom first) into the sheet at (left, top).
void place(img::Image& sheet, const DecodedImage& frame, int left, int top, int width, int height)
{
    // Each sheet pixel averages the block of frame pixels it covers. Shrinking 1920 to 320, x = 5
    // covers columns 30 to 35. When enlarging, a block could be empty, so x1 and y1 are kept at
    // least one past x0 and y0.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int x0 = x * frame.width / width, x1 = std::max(x0 + 1, (x + 1) * frame.width / width);
            const int y0 = y * frame.height / height, y1 = std::max(y0 + 1, (y + 1) * frame.height / height);
            float sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    // sy counts from the top of the picture while the rows are stored from the
                    // bottom, so row 0 of the sheet reads the last stored row.
                    const size_t row = static_cast<size_t>(frame.height - 1 - sy);
                    const uint8_t* px = &frame.pixels[(row * frame.width + sx) * frame.channels];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += px[frame.channels >= 3 ? c : 0];
                }
            // Dividing by the number of samples times 255 gives the average in the sheet's 0 to 1
            // range.
            const float n = static_cast<float>((x1 - x0) * (y1 - y0)) * 255.0f;
            for (int c = 0; c < 3; ++c)
                sheet.at(left + x, top + y, c) = sum[c] / n;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: contactsheet FRAMES_DIR OUT.png [COLUMNS [THUMB_WIDTH]]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string out = argv[2];
    // atoi gives 0 for text that is no number, which the lower bounds turn into 1 column or a
    // width of 16. A thumbWidth of 0 means none was given.
    const int columns = argc > 3 ? std::max(1, std::atoi(argv[3])) : 4;
    int thumbWidth = argc > 4 ? std::max(16, std::atoi(argv[4])) : 0;

    std::ifstream index(dir / "index.txt");
    if (!index) {
        std::fprintf(stderr, "contactsheet: no index.txt in %s (make it with tessarine --frames)\n", dir.c_str());
        return 1;
    }
    std::vector<Entry> entries;
    for (std::string line; std::getline(index, line);) {
        std::istringstream fields(line);
        Entry e;
        // All three fields must be there or the line is skipped. The part may be empty, as in
        // "3\t\t0042.png", and is then labelled "-".
        if (std::getline(fields, e.beat, '\t') && std::getline(fields, e.part, '\t') && std::getline(fields, e.file))
            entries.push_back(e);
    }
    if (entries.empty()) {
        std::fprintf(stderr, "contactsheet: %s/index.txt lists no frames\n", dir.c_str());
        return 1;
    }

    // The vector shares its name with the namespace, but a name before :: is looked up only among
    // namespaces and types, so frames::readPicture still finds the function.
    std::vector<DecodedImage> frames(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (!frames::readPicture((dir / entries[i].file).string(), frames[i])) {
            std::fprintf(stderr, "contactsheet: unable to read %s\n", (dir / entries[i].file).c_str());
            return 1;
        }
    if (thumbWidth == 0)
        thumbWidth = std::min(frames[0].width, 320);
    // The first frame sets the thumbnail shape for the whole sheet: 1920x1080 at width 320 gives
    // 180. A frame of another shape is stretched to fit.
    const int thumbHeight = std::max(1, frames[0].height * thumbWidth / frames[0].width);
    // Rounds up so that a part-filled last row has room: 10 frames in 4 columns give 13 / 4 = 3
    // rows.
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    const int cellWidth = thumbWidth + kGap, cellHeight = thumbHeight + kLabelHeight + kGap;
    // The extra gap closes the right and bottom edges, since each cell brings only one gap of its
    // own. Four columns of 324 make a sheet 1300 wide.
    img::Image sheet(columns * cellWidth + kGap, rows * cellHeight + kGap, 3);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, img::Color{0.07f, 0.07f, 0.08f, 1.0f});

    img::TextRenderer text(img::defaultFontPath());
    if (!text.ok()) {
        std::fprintf(stderr, "contactsheet: unable to load the font %s\n", img::defaultFontPath().c_str());
        return 1;
    }
    // Labels are drawn into a one-channel picture of the same size, whose values then serve as the
    // weight for blending the text colour over the sheet.
    img::Image labels(sheet.width(), sheet.height(), 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int left = kGap + static_cast<int>(i % columns) * cellWidth;
        const int top = kGap + static_cast<int>(i / columns) * cellHeight;
        place(sheet, frames[i], left, top, thumbWidth, thumbHeight);
        const std::string label = "beat " + entries[i].beat + "  " + (entries[i].part.empty() ? "-" : entries[i].part);
        int size = 13;
        // Long labels shrink a step at a time until they fit the thumbnail less 2 pixels a side.
        // The size stops at 7, even if the label is still too wide.
        while (size > 7 && text.measure(label, size) > thumbWidth - 4)
            --size;
        text.draw(labels, label, size, left + 2, top + thumbHeight + 15);
    }
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const float a = labels.at(x, y, 0);
            if (a > 0.0f)
                sheet.setPixel(x, y, img::mix(sheet.pixel(x, y), img::Color{0.95f, 0.9f, 0.8f, 1.0f}, a));
        }
    if (!img::writePNG(out, sheet)) {
        std::fprintf(stderr, "contactsheet: unable to write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu frames\n", out.c_str(), entries.size());
    return 0;
}
