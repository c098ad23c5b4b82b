#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decodes a whole MP3 file at once into 44100 Hz interleaved stereo 16-bit samples, the
// device's own format: mono is doubled, other rates are resampled. Gapless, so encoder
// delay and padding are cut and the length is the one that was encoded.
class Mp3Decoder
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // False, with the reason for a log line, when the file cannot be read or holds no
    // decodable MPEG audio.
    static bool decodeFile(const std::string& path, std::vector<std::int16_t>& samples, std::string& reason);
};
