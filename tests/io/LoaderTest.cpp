/*
 * Checks how the file loaders decide what they can read and what they report. Support is asked for
 * by path alone, ImageLoader::choose picks from a list of loaders on that basis, and static
 * functions turn channel counts and DXT kinds into pixel formats. Only the last test reads files:
 * it damages an encoded JPEG in two ways, writes both results to a temporary directory and
 * compares the log lines each read leaves.
 */
#include "formats/ImageFixtures.h"
#include "io/DDSLoader.h"
#include "io/JPEGLoader.h"
#include "io/PNGLoader.h"
#include "io/RAWMeshLoader.h"
#include "io/ShaderLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(Loader, ExtensionsMatchExactlyAndWithTheirCase)
{
    PNGLoader png;
    JPEGLoader jpeg;
    DDSLoader dds;
    RAWMeshLoader mesh;
    ShaderLoader shader;
    struct Case
    {
        // A reference lets one table hold loaders of five types without slicing them, so the
        // loaders must be declared before the table and outlive it.
        const Loader& loader;
        const char* path;
        bool supported;
    };
    // An extension has to equal one accepted spelling as a whole. "jp" and "rms" are mere
    // beginnings of accepted ones and fail, two accepted ones joined by a colon fail as well, and
    // "Png" fails although "png" and "PNG" both pass.
    const Case cases[] = {
        {png, "data/textures/noise.png", true},
        {png, "NOISE.PNG", true}, // the last entry of the list
        {png, "noise.Png", false},
        {png, "noise", false},
        {png, "data.d/noise", false}, // the extension runs past the slash: "d/noise"
        {png, "noise.", false},
        {png, "noise.png.bak", false},
        {png, "a.png:PNG", false},
        {jpeg, "earth_night.jpg", true},
        {jpeg, "a.jpeg", true},
        {jpeg, "a.jif", true},
        {jpeg, "a.jfif", true},
        {jpeg, "a.JPG", false},
        {jpeg, "a.jp", false},
        {dds, "mountains-256.dds", true},
        {dds, "mountains-256.DDS", true},
        {mesh, "earth-1.rmsh", true},
        {mesh, "earth-1.RMSH", true},
        {mesh, "earth-1.rms", false},
        {shader, "post/blit.vs", true},
        {shader, "post/blit.FS", true},
        {shader, "x.gs", true},
        {shader, "x.GS", true},
        {shader, "x.glsl", true},
        {shader, "x.GLSL", true},
        {shader, "x.vsh", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.loader.supportsExtension(c.path), c.supported) << c.loader.getExtensions() << " " << c.path;
}

TEST(Loader, ImageLoaderIsChosenByExtensionInOrder)
{
    PNGLoader png;
    JPEGLoader jpeg;
    DDSLoader dds;
    LogCapture log;
    EXPECT_EQ(ImageLoader::choose("data/textures/noise.png", {&png, &jpeg, &dds}), &png);
    EXPECT_EQ(ImageLoader::choose("data/textures/earth_night.jpg", {&png, &jpeg, &dds}), &jpeg);
    EXPECT_EQ(ImageLoader::choose("data/textures/mountains-256.dds", {&png, &jpeg, &dds}), &dds);
    EXPECT_EQ(log.text(), "");
    // The log was still empty one line earlier, so the single line expected below can come only
    // from this failed choice.
    EXPECT_EQ(ImageLoader::choose("data/textures/sky.tga", {&png, &jpeg, &dds}), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR! Unable to find suitable loader for data/textures/sky.tga"});
}

TEST(Loader, PixelFormatFollowsTheChannelCount)
{
    EXPECT_EQ(ImageLoader::pixelFormatFor(1), PF_R8);
    EXPECT_EQ(ImageLoader::pixelFormatFor(2), PF_RG8);
    EXPECT_EQ(ImageLoader::pixelFormatFor(3), PF_RGB8);
    EXPECT_EQ(ImageLoader::pixelFormatFor(4), PF_RGBA8);
    EXPECT_EQ(ImageLoader::pixelFormatFor(0), PF_UNKNOWN);
    EXPECT_EQ(DDSLoader::pixelFormatFor(DDSFormat::Compression::DXT1), PF_DXT1);
    EXPECT_EQ(DDSLoader::pixelFormatFor(DDSFormat::Compression::DXT3), PF_DXT3);
    EXPECT_EQ(DDSLoader::pixelFormatFor(DDSFormat::Compression::DXT5), PF_DXT5);
}

TEST(Loader, PremultiplyIsOffAfterConstruction)
{
    PNGLoader png;
    EXPECT_FALSE(png.getPremultiplyAlpha());
    png.setPremultiplyAlpha(true);
    EXPECT_TRUE(png.getPremultiplyAlpha());
    ShaderLoader shader;
    EXPECT_EQ(shader.getBaseDirectory(), "");
}

TEST(Loader, JPEGLinesNameTheFile)
{
    std::vector<uint8_t> bytes = ImageFixtures::encodeJPEG(std::vector<uint8_t>(8 * 8, 90), 8, 8, 1);
    std::vector<uint8_t> stray = bytes;
    // The start marker takes 2 bytes and the JFIF segment 18 (2 for its marker, 16 for the rest),
    // so offset 20 lies just before the first quantisation table. The decoder skips the two stray
    // bytes and names that table's marker, 0xdb, in its warning.
    stray.insert(stray.begin() + 20, {0x01, 0x02}); // after the start and JFIF header, before the tables
    TempDir dir;
    dir.write("stray.jpg", ImageFixtures::toString(stray));
    // Losing 30 bytes removes the end-of-image marker and data before it, so this read has to fail
    // instead of passing with a warning.
    dir.write("cut.jpg", ImageFixtures::toString(std::vector<uint8_t>(bytes.begin(), bytes.end() - 30)));
    JPEGLoader jpeg;
    DecodedImage image;
    {
        LogCapture log;
        EXPECT_TRUE(jpeg.readImage(dir.file("stray.jpg"), image));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"JPEG image " + dir.file("stray.jpg") +
                                                        " loaded past 1 harmless warning, the first: Corrupt JPEG "
                                                        "data: 2 extraneous bytes before marker 0xdb"});
    }
    {
        LogCapture log;
        EXPECT_FALSE(jpeg.readImage(dir.file("cut.jpg"), image));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Error while loading JPEG image " + dir.file("cut.jpg") +
                                                        ": Premature end of JPEG file"});
    }
}
