#include "AudioTesting.h"

#include "Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct ToneCase
{
    const char* name;
    int sampleRate;
    int channels;
    std::int64_t frames;
    std::int64_t decodedFrames; // at 44100 Hz
};

double rms(const std::vector<std::int16_t>& samples, size_t first, size_t count, size_t stride)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double v = samples[(first + i) * stride];
        sum += v * v;
    }
    return std::sqrt(sum / double(count));
}

} // namespace

class Mp3DecoderTone : public ::testing::TestWithParam<ToneCase>
{
};

// The decoder hands back exactly the encoded frames, at the device's rate and in stereo,
// and they are the tone: right loudness, right pitch, both channels alike.
TEST_P(Mp3DecoderTone, GivesTheEncodedLengthAndSignal)
{
    const ToneCase& c = GetParam();
    TempDir dir;
    Mp3Tone tone;
    tone.sampleRate = c.sampleRate;
    tone.channels = c.channels;
    tone.frames = c.frames;
    tone.frequency = 440.0;
    tone.amplitude = 0.5;
    std::string path = writeTone(dir, "tone.mp3", tone);

    std::vector<std::int16_t> samples;
    std::string reason;
    ASSERT_TRUE(Mp3Decoder::decodeFile(path, samples, reason)) << reason;
    ASSERT_EQ(samples.size() % 2, 0u);
    const auto frames = static_cast<std::int64_t>(samples.size() / 2);
    EXPECT_EQ(frames, c.decodedFrames);

    // Away from the edges, where the encoder's window smears the start and end.
    const size_t first = 4410;
    const size_t count = size_t(frames) - 2 * first;
    const double expectedRms = 32767.0 * tone.amplitude / std::sqrt(2.0);
    // Within what the encoder loses: about 5% of the level at 22050 Hz.
    EXPECT_NEAR(rms(samples, first, count, 2), expectedRms, expectedRms * 0.08);
    int crossings = 0;
    for (size_t i = first + 1; i < first + count; ++i)
        crossings += (samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0);
    const double expectedCrossings = 2.0 * tone.frequency * double(count) / 44100.0;
    EXPECT_NEAR(crossings, expectedCrossings, expectedCrossings * 0.02);
    for (size_t i = first; i < first + count; i += 997)
        ASSERT_NEAR(samples[i * 2], samples[i * 2 + 1], 64) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, Mp3DecoderTone,
    ::testing::Values(ToneCase{"stereo44k", 44100, 2, 44100, 44100},
        ToneCase{"mono44k", 44100, 1, 30000, 30000},
        ToneCase{"mono22k", 22050, 1, 22050, 44100}),
    [](const auto& info) { return std::string(info.param.name); });

// Gapless decoding cuts the encoder's delay: sample i of the file is sample i of the tone,
// so the decoded signal matches the original best with no shift at all.
TEST(Mp3Decoder, DecodedSamplesLineUpWithTheEncodedOnes)
{
    TempDir dir;
    Mp3Tone tone;
    tone.frames = 22050;
    tone.frequency = 1000.0;
    std::string path = writeTone(dir, "tone.mp3", tone);
    std::vector<std::int16_t> samples;
    std::string reason;
    ASSERT_TRUE(Mp3Decoder::decodeFile(path, samples, reason)) << reason;
    std::vector<std::int16_t> original = toneSamples(tone);
    ASSERT_EQ(samples.size(), original.size());

    auto relativeError = [&](int shift) {
        double error = 0.0;
        double signal = 0.0;
        for (size_t i = 2205; i < size_t(tone.frames) - 2205; ++i) {
            double d = double(samples[(i + shift) * 2]) - original[i * 2];
            error += d * d;
            signal += double(original[i * 2]) * original[i * 2];
        }
        return std::sqrt(error / signal);
    };
    int best = 0;
    for (int shift = -8; shift <= 8; ++shift)
        if (relativeError(shift) < relativeError(best))
            best = shift;
    EXPECT_EQ(best, 0) << "error " << relativeError(best) << " at that shift, " << relativeError(0) << " at none";
    EXPECT_LT(relativeError(0), 0.1);
}

TEST(Mp3Decoder, FilesWithoutAudioFailWithAReason)
{
    TempDir dir;
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "this line is not MPEG audio\n";
    Mp3Tone tone;
    tone.frames = 44100;
    std::string brokenMiddle = encodeMp3(tone);
    for (size_t i = 2000; i < 6000 && i < brokenMiddle.size(); ++i)
        brokenMiddle[i] = static_cast<char>(random());
    dir.write("empty.mp3", "");
    dir.write("noise.mp3", noise);
    dir.write("text.mp3", text);
    dir.write("broken.mp3", brokenMiddle);

    struct Case
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("missing.mp3"), "No such file"},
        {dir.path(), "not a regular file"},
        {dir.file("empty.mp3"), "empty"},
        {dir.file("noise.mp3"), "no MPEG audio"},
        {dir.file("text.mp3"), "no MPEG audio"},
        {dir.file("broken.mp3"), "resync"},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> samples(8, 1);
        std::string reason;
        EXPECT_FALSE(Mp3Decoder::decodeFile(c.path, samples, reason)) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_TRUE(samples.empty()) << c.path;
    }
}
