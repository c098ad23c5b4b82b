#pragma once

#include "Mastering.h"
#include "Score.h"

#include <string>
#include <vector>

namespace synth {

struct Soundtrack
{
    std::vector<float> samples; // interleaved stereo, 44.1 kHz, mastered
    MasteringReport mastering;

    std::size_t frames() const { return samples.size() / 2; }
};

// Renders the score from its first sample up to `endBeat` (its own end when negative) and masters it.
Soundtrack renderSoundtrack(const Score& score, double endBeat = -1.0);

// Encodes to MP3 (44.1 kHz stereo, constant 192 kbit/s) and writes the file; false with a log line on failure.
bool writeMp3(const Soundtrack& soundtrack, const std::string& path);

} // namespace synth
