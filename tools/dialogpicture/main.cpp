// Draws the picture beside the settings dialog's controls: the show's planet under a rising
// sun with the title over it. Usage: dialogpicture OUTPUT.png FONT.ttf
#include "Lettering.h"
#include "SpaceScene.h"

#include <png.h>

#include <cstdio>

namespace {

constexpr int Width = 256;
constexpr int Height = 142;

bool writePng(const char* path, const std::vector<unsigned char>& rgb, int width, int height)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "dialogpicture: cannot write %s\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "dialogpicture: PNG encoding of %s failed\n", path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialogpicture OUTPUT.png FONT.ttf\n");
        return 2;
    }
    Picture picture(Width, Height);
    drawSpaceScene(picture);
    std::vector<unsigned char> rgb;
    toneMap(picture, rgb);

    Lettering lettering;
    if (!lettering.initiate(argv[2]))
        return 1;
    const unsigned char warmWhite[3] = {255, 246, 232};
    const unsigned char signalOrange[3] = {255, 138, 36};
    TextMask title(Width, Height);
    lettering.draw(title, "TESSARINE", 23, 14, 40, 2);
    compositeText(rgb, title, warmWhite, 1.4f);
    TextMask group(Width, Height);
    lettering.draw(group, "VONDREL", 9, 16, 55, 5);
    compositeText(rgb, group, signalOrange, 1.0f);

    return writePng(argv[1], rgb, Width, Height) ? 0 : 1;
}
