#pragma once

#include "Score.h"
#include "Voice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace synth {

// The buses a track adds into, one block long.
struct MixBuses
{
    float* dryLeft;
    float* dryRight;
    float* reverbLeft;
    float* reverbRight;
    float* delayLeft;
    float* delayRight;
};

// One instrument's sounding voices, summed and sent to the buses through its automated fader.
class Track
{
public:
    static constexpr int kMaxBlock = 64;

    Track(const TrackSetup& setup, const TrackAutomation& automation);

    void trigger(const NoteEvent& event, int offset, double lateness, std::uint32_t seed);
    // `pump` holds the side-chain level (0..1) of each frame of the block.
    void render(int frames, double beatStart, double beatEnd, const float* pump, const MixBuses& buses);
    std::size_t voiceCount() const { return m_voices.size(); }
    // Sum of squares of everything the track has sent to the dry bus, for mix reports.
    double energy() const { return m_energy; }

private:
    std::unique_ptr<Voice> createVoice(const NoteEvent& event, std::uint32_t seed) const;

    const TrackSetup& m_setup;
    const TrackAutomation& m_automation;
    std::vector<std::unique_ptr<Voice>> m_voices;
    double m_energy = 0.0;
    float m_left[kMaxBlock];
    float m_right[kMaxBlock];
};

} // namespace synth
