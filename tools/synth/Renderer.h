#pragma once

#include "Reverb.h"
#include "Score.h"
#include "StereoDelay.h"
#include "Track.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace synth {

// Plays a score into interleaved stereo floats, block by block: triggers each note on its exact
// sample, runs the tracks, the echo and the hall, and the master fader. Nothing here is random
// beyond fixed seeds, so the same score always gives the same samples.
class Renderer
{
public:
    explicit Renderer(const Score& score);

    // Renders the next `frames` frames; call again to continue where it stopped.
    void render(float* interleaved, std::size_t frames);
    long long position() const { return m_position; }
    // Frames from the first sample to the score's end beat.
    long long totalFrames() const;
    const Track& track(int index) const { return *m_tracks[index]; }

private:
    void renderBlock(float* interleaved, int frames);
    void updatePump(int frames, const std::vector<int>& kicks);

    const Score& m_score;
    std::vector<std::unique_ptr<Track>> m_tracks;
    std::size_t m_nextEvent = 0;
    long long m_position = 0;
    Reverb m_reverb;
    StereoDelay m_delay;
    long long m_framesSinceKick = 1 << 30;
    float m_pump[Track::kMaxBlock];
    float m_dryLeft[Track::kMaxBlock], m_dryRight[Track::kMaxBlock];
    float m_reverbLeft[Track::kMaxBlock], m_reverbRight[Track::kMaxBlock];
    float m_delayLeft[Track::kMaxBlock], m_delayRight[Track::kMaxBlock];
};

} // namespace synth
