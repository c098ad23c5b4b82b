#pragma once

#include <cstddef>

namespace synth {

// Programme loudness of interleaved stereo at 44.1 kHz as broadcast meters measure it:
// K-weighting, 400 ms blocks every 100 ms, an absolute gate at -70 LUFS and a relative one 10 LU down.
class LoudnessMeter
{
public:
    // Integrated loudness in LUFS; -70 or lower for silence.
    static double integrated(const float* interleaved, std::size_t frames, float gain = 1.0f);
};

} // namespace synth
