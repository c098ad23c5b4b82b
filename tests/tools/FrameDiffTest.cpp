// The golden-frame comparison: what passes as the same picture and what does not.
#include "frames/FrameDiff.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The channels sit 50 apart before the wrap at 256, so pixel (0, 0) holds 0, 50, 100. At most one
// channel of a pixel can then lie in the top 17 values, and a shift of 17 still moves the other
// two in full.
DecodedImage gradient(int width, int height)
{
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.channels = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixels.push_back(static_cast<uint8_t>((x * 7 + y * 3 + c * 50) % 256));
    return image;
}

// A block of size×size pixels at (x, y) shifted by `delta` in every channel.
DecodedImage withBlock(DecodedImage image, int x0, int y0, int size, int delta)
{
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = image.pixels[(static_cast<size_t>(y) * image.width + x) * 3 + c];
                // The sum is an int, so the clamp has to come before the narrowing: 250 + 120
                // gives 255, where a bare cast would wrap to 114.
                v = static_cast<uint8_t>(std::clamp(v + delta, 0, 255));
            }
    return image;
}

} // namespace

TEST(FrameDiff, PlantedBlocksPassOrFailByTheTolerance)
{
    const frames::Tolerance tolerance;                 // 16 per channel, 0.5 % of the pixels
    const DecodedImage reference = gradient(320, 180); // 57,600 pixels: 288 may stray
    struct Case
    {
        const char* what;
        DecodedImage rendered;
        bool within;
    };
    // The cases sit on both sides of the two limits: 32,400 pixels off by at most 16 pass because
    // 16 is not over the threshold, while 40×40 = 1,600 pixels off by 17 exceed the 288 allowed.
    const Case cases[] = {
        {"the same picture", reference, true},
        {"every pixel off by the threshold", withBlock(reference, 0, 0, 180, 16), true},
        {"a 16x16 block far off (256 pixels)", withBlock(reference, 100, 50, 16, 120), true},
        {"a 17x17 block far off (289 pixels)", withBlock(reference, 100, 50, 17, 120), false},
        {"a 40x40 block just past the threshold", withBlock(reference, 10, 10, 40, 17), false},
    };
    for (const Case& c : cases) {
        const frames::FrameDiff diff = frames::compareFrames(reference, c.rendered, tolerance);
        EXPECT_EQ(diff.within(tolerance), c.within) << c.what << ": " << frames::describe(diff, tolerance);
    }
    // A pixel counts even when the clamp hides part of its shift: (116, 52) holds 200, 250, 44 and
    // becomes 255, 255, 164, so its channels are off by 55, 5 and 120.
    const frames::FrameDiff far = frames::compareFrames(reference, withBlock(reference, 100, 50, 17, 120), tolerance);
    EXPECT_EQ(far.pixelsOver, 289);
    EXPECT_EQ(far.maxDifference, 120);
}

TEST(FrameDiff, DifferentSizesNeverMatchAndTheDifferencePictureMarksTheBlock)
{
    const frames::Tolerance tolerance;
    const DecodedImage reference = gradient(32, 16);
    EXPECT_FALSE(frames::compareFrames(reference, gradient(32, 17), tolerance).within(tolerance));
    EXPECT_FALSE(frames::compareFrames(reference, DecodedImage(), tolerance).within(tolerance));

    const DecodedImage diff = frames::diffPicture(reference, withBlock(reference, 4, 2, 3, 100), tolerance);
    ASSERT_EQ(diff.width, 32);
    ASSERT_EQ(diff.channels, 3);
    auto at = [&](int x, int y) { return &diff.pixels[(static_cast<size_t>(y) * 32 + x) * 3]; };
    EXPECT_EQ(at(5, 3)[0], 228) << "inside the block: red by how far it is off";
    EXPECT_EQ(at(5, 3)[1], 0);
    EXPECT_LT(at(20, 10)[0], 64) << "elsewhere: the reference, dimmed";
    // The reference holds 170 in red and 220 in green here, so equal values show that the picture
    // is greyed as well as dimmed.
    EXPECT_EQ(at(20, 10)[0], at(20, 10)[1]);
}
