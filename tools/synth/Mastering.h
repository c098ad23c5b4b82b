#pragma once

#include <vector>

namespace synth {

struct MasteringSettings
{
    float targetLoudness = -14.0f; // LUFS, integrated
    float ceiling = -1.5f;         // dBTP
    float lookahead = 0.003f;      // seconds
    float release = 0.15f;         // seconds
    float dcCutoff = 18.0f;        // Hz
};

struct MasteringReport
{
    float gain = 0.0f;            // dB applied before the limiter
    float loudness = 0.0f;        // LUFS after mastering
    float truePeak = 0.0f;        // dBTP after mastering
    float deepestLimiting = 0.0f; // dB, the limiter's largest reduction
    int passes = 0;
};

// The last stage before encoding: removes DC, brings the whole programme to the target loudness
// and limits its true peaks under the ceiling. Works on the complete mix in place.
MasteringReport master(std::vector<float>& interleaved, const MasteringSettings& settings);

} // namespace synth
