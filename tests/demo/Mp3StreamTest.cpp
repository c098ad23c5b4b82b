#include "AudioTesting.h"

#include "Mp3Decoder.h"
#include "Mp3Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct StreamCase
{
    const char* name;
    int sampleRate;
    int channels;
};

class Mp3StreamTone : public ::testing::TestWithParam<StreamCase>
{
};

} // namespace

// Blocks read in order, and blocks read after a jump anywhere (back, forward, across the
// end), are the samples the whole-file decoder gives at those frames: after a jump the
// decoder's filters restart their history, which may round a few samples by one step.
TEST_P(Mp3StreamTone, BlocksAnywhereAreTheWholeDecodersSamples)
{
    const StreamCase& c = GetParam();
    TempDir dir;
    Mp3Tone tone;
    tone.sampleRate = c.sampleRate;
    tone.channels = c.channels;
    tone.frames = c.sampleRate * 3;
    tone.frequency = 330.0;
    const std::string path = writeTone(dir, "tone.mp3", tone);
    std::vector<std::int16_t> whole;
    std::string reason;
    ASSERT_TRUE(Mp3Decoder::decodeFile(path, whole, reason)) << reason;

    Mp3Stream stream;
    ASSERT_TRUE(stream.open(path, reason)) << reason;
    const std::int64_t frames = stream.frames();
    ASSERT_EQ(frames * 2, static_cast<std::int64_t>(whole.size()));

    struct Read
    {
        std::int64_t first;
        std::int64_t count;
    };
    // In order from the start, then jumps into the middle of frames and back.
    const Read reads[] = {{0, 1000}, {1000, 1152}, {2152, 3}, {2155, 4000}, {66150, 2048}, {1153, 777},
                          {frames / 2, 1}, {frames - 10, 1000}, {5, 1152}, {frames - 1152, 1152}};
    for (const Read& r : reads) {
        std::vector<std::int16_t> block(static_cast<size_t>(r.count) * 2, 7);
        const std::int64_t expected = std::min(r.count, frames - r.first);
        ASSERT_EQ(stream.read(r.first, block.data(), r.count), expected) << r.first;
        int worst = 0;
        for (std::int64_t i = 0; i < expected * 2; ++i)
            worst = std::max(worst, std::abs(block[size_t(i)] - whole[size_t(r.first * 2 + i)]));
        EXPECT_LE(worst, 1) << "frames " << r.first << " to " << r.first + expected;
    }
    std::vector<std::int16_t> block(16, 7);
    EXPECT_EQ(stream.read(frames, block.data(), 8), 0) << "past the end";
    EXPECT_EQ(stream.read(-1, block.data(), 8), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, Mp3StreamTone,
    ::testing::Values(StreamCase{"stereo44k", 44100, 2}, StreamCase{"mono44k", 44100, 1},
                      StreamCase{"mono22k", 22050, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that does not decode to its end fails when opened, not when it plays; the stream
// is then empty.
TEST(Mp3Stream, FilesThatDoNotDecodeThroughFailToOpen)
{
    TempDir dir;
    Mp3Tone tone;
    tone.frames = 44100;
    std::string brokenMiddle = encodeMp3(tone);
    std::mt19937 random(11);
    for (size_t i = 2000; i < 6000 && i < brokenMiddle.size(); ++i)
        brokenMiddle[i] = static_cast<char>(random());
    dir.write("broken.mp3", brokenMiddle);
    dir.write("text.mp3", std::string(5000, 'x'));
    for (const char* name : {"broken.mp3", "text.mp3", "missing.mp3"}) {
        Mp3Stream stream;
        std::string reason;
        EXPECT_FALSE(stream.open(dir.file(name), reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_EQ(stream.frames(), 0) << name;
        std::vector<std::int16_t> block(16, 7);
        EXPECT_EQ(stream.read(0, block.data(), 8), 0) << name;
    }
}
