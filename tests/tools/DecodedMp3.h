#pragma once

#include <string>
#include <vector>

// An MP3 file decoded with libmpg123 (gapless, float), for checking what the encoder wrote.
struct DecodedMp3
{
    bool ok = false;
    long sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    float at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }

    static DecodedMp3 load(const std::string& path);
};
