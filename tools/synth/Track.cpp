/*
 * Turns note events into voices and mixes them block by block into the shared buses. trigger()
 * builds the voice that the track's kind calls for and schedules its onset. render() sums the
 * voices into the track's own stereo buffers, drops the finished ones, then applies gain, pan and
 * ducking on the way to the buses. Trigger a note before rendering the block it starts in, because
 * its offset counts from the next block rendered.
 */
#include "Track.h"

#include "Drums.h"
#include "EffectVoices.h"
#include "SynthVoice.h"

#include "core/Assert.h"

#include <algorithm>

namespace synth {

// Both arguments are kept by reference and must outlive the track.
Track::Track(const TrackSetup& setup, const TrackAutomation& automation) : m_setup(setup), m_automation(automation) {}

std::unique_ptr<Voice> Track::createVoice(const NoteEvent& event, std::uint32_t seed) const
{
    // Event lengths are in beats: at 160 BPM a length of 2 becomes 0.75 s.
    const double seconds = beatToSeconds(event.length);
    switch (m_setup.kind) {
    case VoiceKind::Synth:
        return std::make_unique<SynthVoice>(m_setup.patch, event.note, event.velocity, seconds, seed);
    case VoiceKind::Kick:
        return std::make_unique<Kick>(m_setup.drum, event.velocity, seed);
    case VoiceKind::Snare:
        return std::make_unique<Snare>(m_setup.drum, event.velocity, seed);
    case VoiceKind::Clap:
        return std::make_unique<Clap>(m_setup.drum, event.velocity, seed);
    case VoiceKind::Metal:
        return std::make_unique<Metal>(m_setup.drum, event.velocity, seed);
    case VoiceKind::Impact:
        return std::make_unique<Impact>(m_setup.drum, event.velocity, seed);
    case VoiceKind::Sweep:
        return std::make_unique<Sweep>(m_setup.drum, event.velocity, seconds, seed);
    case VoiceKind::Shutter:
        return std::make_unique<Shutter>(m_setup.drum, event.velocity, seed);
    }
    return nullptr;
}

void Track::trigger(const NoteEvent& event, int offset, double lateness, std::uint32_t seed)
{
    std::unique_ptr<Voice> voice = createVoice(event, seed);
    ASSERT(voice != nullptr);
    voice->schedule(offset, lateness);
    m_voices.push_back(std::move(voice));
}

void Track::render(int frames, double beatStart, double beatEnd, const float* pump, const MixBuses& buses)
{
    ASSERT(frames <= kMaxBlock);
    if (m_voices.empty())
        return;
    std::fill(m_left, m_left + frames, 0.0f);
    std::fill(m_right, m_right + frames, 0.0f);
    const float brightness = m_automation.brightness.at(beatStart);
    for (std::unique_ptr<Voice>& voice : m_voices) {
        voice->setBrightness(brightness);
        if (!voice->render(m_left, m_right, frames))
            voice.reset();
    }
    // Finished voices were set to null above, so one pass removes them without disturbing the
    // loop.
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), nullptr), m_voices.end());

    const float levelStart = m_setup.gain * m_automation.level.at(beatStart);
    const float levelEnd = m_setup.gain * m_automation.level.at(beatEnd);
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre keeps
    // both at 1.
    const float panLeft = std::min(1.0f, 1.0f - m_setup.pan);
    const float panRight = std::min(1.0f, 1.0f + m_setup.pan);
    const float reverb = m_setup.reverbSend * m_automation.reverb.at(beatStart);
    const float delay = m_setup.delaySend;
    float energy = 0.0f;
    for (int i = 0; i < frames; ++i) {
        // The ramp stops one step short of levelEnd, which the next block starts on if its
        // beatStart is this beatEnd, so the fader moves without steps.
        const float level = (levelStart + (levelEnd - levelStart) * i / frames) * (1.0f - m_setup.duck * pump[i]);
        const float l = m_left[i] * level * panLeft;
        const float r = m_right[i] * level * panRight;
        buses.dryLeft[i] += l;
        buses.dryRight[i] += r;
        buses.reverbLeft[i] += l * reverb;
        buses.reverbRight[i] += r * reverb;
        buses.delayLeft[i] += l * delay;
        buses.delayRight[i] += r * delay;
        energy += l * l + r * r;
    }
    m_energy += energy;
}

} // namespace synth
