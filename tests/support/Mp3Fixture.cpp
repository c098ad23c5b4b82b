#include "support/Mp3Fixture.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

struct LameDeleter
{
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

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
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
        return {};
    lame_set_in_samplerate(lame.get(), tone.sampleRate);
    lame_set_out_samplerate(lame.get(), tone.sampleRate);
    lame_set_num_channels(lame.get(), tone.channels);
    lame_set_mode(lame.get(), tone.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), tone.bitrateKbps);
    lame_set_quality(lame.get(), 7);
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0)
        return {};

    std::string file;
    std::vector<unsigned char> out(size_t(kSliceFrames * 5 / 4 + 7200));
    std::vector<short> slice(static_cast<size_t>(kSliceFrames));
    for (std::int64_t first = 0; first < tone.frames; first += kSliceFrames) {
        int count = static_cast<int>(std::min(kSliceFrames, tone.frames - first));
        for (int i = 0; i < count; ++i)
            slice[size_t(i)] = toneSample(tone, first + i);
        // The same tone on both channels; LAME ignores the right one for mono.
        int bytes = lame_encode_buffer(lame.get(), slice.data(), slice.data(), count, out.data(), int(out.size()));
        if (bytes < 0)
            return {};
        file.append(reinterpret_cast<const char*>(out.data()), size_t(bytes));
    }
    int bytes = lame_encode_flush(lame.get(), out.data(), int(out.size()));
    if (bytes < 0)
        return {};
    file.append(reinterpret_cast<const char*>(out.data()), size_t(bytes));

    // The info frame at the start carries the length, encoder delay and padding.
    unsigned char tag[2880];
    size_t tagBytes = lame_get_lametag_frame(lame.get(), tag, sizeof(tag));
    if (tagBytes > 0 && tagBytes <= sizeof(tag) && tagBytes <= file.size())
        file.replace(0, tagBytes, reinterpret_cast<const char*>(tag), tagBytes);
    return file;
}
