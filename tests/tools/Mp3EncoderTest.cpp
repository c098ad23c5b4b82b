#include "Mp3Decoder.h"
#include "Mp3Encoder.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Silence with a short windowed 1 kHz burst starting at `onset` in each channel.
std::vector<float> burstSignal(int channels, std::size_t frames, const std::vector<std::size_t>& onsets)
{
    std::vector<float> samples(frames * channels, 0.0f);
    const int length = 441;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i) {
            const double window = std::sin(M_PI * i / length);
            samples[(onsets[c] + i) * channels + c] =
                static_cast<float>(0.8 * window * std::sin(2 * M_PI * 1000.0 * i / 44100.0));
        }
    return samples;
}

// The first frame of a channel whose magnitude passes a fixed level.
template <typename Sample>
long firstLoudFrame(const std::vector<Sample>& samples, int channels, int channel, float scale)
{
    for (std::size_t i = 0; i * channels < samples.size(); ++i)
        if (std::fabs(samples[i * channels + channel] * scale) > 0.05f)
            return static_cast<long>(i);
    return -1;
}

std::vector<std::uint8_t> encodeAll(const std::vector<float>& samples, int channels)
{
    Mp3Encoder encoder;
    Mp3Encoder::Settings settings;
    settings.channels = channels;
    EXPECT_TRUE(encoder.initiate(settings));
    // Odd-sized pieces: the encoder must not care how the caller slices the stream.
    const std::size_t frames = samples.size() / channels;
    for (std::size_t at = 0; at < frames;) {
        const std::size_t n = std::min<std::size_t>(frames - at, 3001);
        EXPECT_TRUE(encoder.encode(samples.data() + at * channels, n));
        at += n;
    }
    EXPECT_TRUE(encoder.finish());
    EXPECT_EQ(encoder.framesEncoded(), frames);
    return encoder.bytes();
}

} // namespace

// The program's decoder must give back every frame at its own position: the show's clock counts
// samples from the file's start, so a lost encoder delay would shift every beat.
TEST(Mp3Encoder, DecodesToSameLengthWithOnsetsInPlace)
{
    struct Case
    {
        int channels;
        std::size_t frames;
        std::vector<std::size_t> onsets;
    };
    const Case cases[] = {
        {2, 132300, {44100, 66150}}, // 3 s; right channel starts later than left
        {2, 66150, {0, 16538}},      // one bar, a burst on the very first sample
        {1, 50000, {1152 * 7 + 5}},  // mono, not a whole number of MP3 frames
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::vector<float> input = burstSignal(c.channels, c.frames, c.onsets);
        const std::vector<std::uint8_t> bytes = encodeAll(input, c.channels);
        dir.write("t.mp3", std::string(bytes.begin(), bytes.end()));
        std::vector<std::int16_t> decoded;
        std::string reason;
        ASSERT_TRUE(Mp3Decoder::decodeFile(dir.file("t.mp3"), decoded, reason)) << reason;
        // The decoder always gives stereo; mono comes back on both sides.
        EXPECT_EQ(decoded.size() / 2, c.frames) << "frames lost or added by the encoder";
        for (int ch = 0; ch < 2; ++ch) {
            const long expected = firstLoudFrame(input, c.channels, std::min(ch, c.channels - 1), 1.0f);
            EXPECT_NEAR(firstLoudFrame(decoded, 2, ch, 1.0f / 32768.0f), expected, 3)
                << "channel " << ch << " of " << c.frames;
        }
    }
}

TEST(Mp3Encoder, SameInputGivesSameBytes)
{
    const std::vector<float> input = burstSignal(2, 88200, {1000, 30000});
    EXPECT_EQ(encodeAll(input, 2), encodeAll(input, 2));
}

TEST(Mp3Encoder, WritesFileAndReportsFailures)
{
    TempDir dir;
    LogCapture log;
    Mp3Encoder encoder;
    Mp3Encoder::Settings bad;
    bad.channels = 3;
    EXPECT_FALSE(encoder.initiate(bad));
    EXPECT_TRUE(log.contains("Mp3Encoder: unsupported format (3 channels, 44100 Hz)"));

    const float frame[2] = {0.0f, 0.0f};
    EXPECT_FALSE(encoder.encode(frame, 1));
    EXPECT_FALSE(encoder.writeFile(dir.file("unfinished.mp3")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("unfinished.mp3")));

    ASSERT_TRUE(encoder.initiate(Mp3Encoder::Settings()));
    const std::vector<float> input = burstSignal(2, 4410, {0, 0});
    ASSERT_TRUE(encoder.encode(input.data(), 4410));
    ASSERT_TRUE(encoder.finish());
    EXPECT_FALSE(encoder.encode(frame, 1)) << "encoding after finish must be refused";

    EXPECT_FALSE(encoder.writeFile(dir.file("missing/t.mp3")));
    EXPECT_TRUE(log.contains("Mp3Encoder: cannot open"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    ASSERT_TRUE(encoder.writeFile(dir.file("t.mp3")));
    std::ifstream in(dir.file("t.mp3"), std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, encoder.bytes());
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.mp3.part")));
}
