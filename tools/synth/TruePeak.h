#pragma once

#include <cstddef>
#include <vector>

namespace synth {

// The highest value the waveform reaches between samples, found by 4x oversampling, of
// interleaved stereo; per frame, the larger of the two channels.
std::vector<float> truePeakEnvelope(const float* interleaved, std::size_t frames);

} // namespace synth
