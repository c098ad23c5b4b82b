#include "support/Mp3Fixture.h"

#include "Mp3Encoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Encoded in slices so a 270 s tone never needs its whole PCM at once.
constexpr std::int64_t kSliceFrames = 1152 * 64;

std::int16_t toneSample(const Mp3Tone& tone, std::int64_t frame)
{
    double phase = 2.0 * std::numbers::pi * tone.frequency * double(frame) / tone.sampleRate;
    return static_cast<std::int16_t>(std::lround(32767.0 * tone.amplitude * std::sin(phase)));
}

} // namespace

std::vector<std::int16_t> toneSamples(const Mp3Tone& tone)
{
    std::vector<std::int16_t> samples(static_cast<size_t>(tone.frames * tone.channels));
    for (std::int64_t i = 0; i < tone.frames; ++i) {
        std::int16_t value = toneSample(tone, i);
        for (int c = 0; c < tone.channels; ++c)
            samples[size_t(i * tone.channels + c)] = value;
    }
    return samples;
}

std::string encodeMp3(const Mp3Tone& tone)
{
    Mp3Encoder encoder;
    Mp3Encoder::Settings settings;
    settings.sampleRate = tone.sampleRate;
    settings.channels = tone.channels;
    settings.bitrate = tone.bitrateKbps;
    settings.quality = 7;
    if (!encoder.initiate(settings))
        return {};
    // The 16-bit samples as the encoder takes them: exact in float, the same on every channel.
    std::vector<float> slice(static_cast<size_t>(kSliceFrames * tone.channels));
    for (std::int64_t first = 0; first < tone.frames; first += kSliceFrames) {
        std::int64_t count = std::min(kSliceFrames, tone.frames - first);
        for (std::int64_t i = 0; i < count; ++i)
            std::fill_n(slice.begin() + i * tone.channels, tone.channels, toneSample(tone, first + i) / 32768.0f);
        if (!encoder.encode(slice.data(), static_cast<std::size_t>(count)))
            return {};
    }
    if (!encoder.finish())
        return {};
    return std::string(encoder.bytes().begin(), encoder.bytes().end());
}
