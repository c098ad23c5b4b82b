/*
 * Plays one note of a patch by adding its samples to the caller's buffers until the amplitude
 * envelope ends. The constructor fixes what stays constant for the note, such as detune, panning
 * and drive scaling. process() runs the oscillators, filters and envelopes for each sample, and
 * calls updateControls() at a slower rate for pitch, filter cutoff and modulation depth. Both work
 * from the note's age in seconds, which process() advances.
 */
#include "SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr int kControlInterval = 16; // samples between pitch and filter updates
}

SynthVoice::SynthVoice(const Patch& patch, float note, float velocity, double length, std::uint32_t seed)
    : m_patch(patch)
    , m_note(note)
    , m_velocity(velocity)
    , m_length(length)
    , m_noise(seed)
    , m_amp(patch.ampShape)
    , m_filterEnvelope(patch.filterShape)
{
    const int count = std::clamp(patch.unison, 1, kMaxUnison);
    // Oscillators at scattered phases add in power rather than amplitude, so the square root keeps
    // the loudness about equal for any count.
    const float norm = 1.0f / std::sqrt(static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        // Spreads the stack evenly from -1 to 1, three oscillators giving -1, 0 and 1; a single
        // one sits at 0 and avoids dividing by zero.
        const float position = count == 1 ? 0.0f : 2.0f * i / (count - 1) - 1.0f;
        m_detuneRatio[i] = std::exp2(position * patch.detune / 1200.0f);
        // Equal-power panning: the centre lies at a quarter of pi, where cosine times the square
        // root of 2 gives 1 on both sides.
        const float angle = (position * patch.spread + 1.0f) * static_cast<float>(M_PI) / 4.0f;
        m_panLeft[i] = std::cos(angle) * static_cast<float>(M_SQRT2) * norm;
        m_panRight[i] = std::sin(angle) * static_cast<float>(M_SQRT2) * norm;
        // Stacked oscillators start at scattered phases as free-running ones would; a single one at 0.
        m_unison[i].setPhase(count == 1 ? 0.0 : m_noise.uniform());
        m_unison[i].setPulseWidth(patch.pulseWidth);
    }
    m_second.setPulseWidth(patch.pulseWidth);
    m_driveNormal = 1.0f + patch.drive;
    // Scaled so that an input of 1 still comes out as 1 however strong the drive.
    m_driveScale = 1.0f / std::tanh(m_driveNormal);
}

void SynthVoice::updateControls()
{
    const Patch& p = m_patch;
    const float t = static_cast<float>(m_age);
    float pitch = m_note;
    if (p.pitchDrop != 0.0f)
        pitch += p.pitchDrop * std::exp(-t / p.pitchDropTime);
    // The slide takes the whole note length, then holds its final pitch through the release.
    if (p.glide != 0.0f)
        pitch += p.glide * std::min(1.0f, t / static_cast<float>(m_length));
    if (p.vibratoDepth > 0.0f) {
        // Vibrato fades in over half a second: with a delay of 0.3, it has half its depth at 0.55
        // seconds.
        const float fade = std::clamp((t - p.vibratoDelay) / 0.5f, 0.0f, 1.0f);
        pitch += fade * p.vibratoDepth / 100.0f * std::sin(2.0f * static_cast<float>(M_PI) * p.vibratoRate * t);
    }
    const float frequency = noteToFrequency(pitch);
    for (int i = 0; i < p.unison && i < kMaxUnison; ++i)
        m_unison[i].setFrequency(frequency * m_detuneRatio[i]);
    m_second.setFrequency(frequency * std::exp2(p.secondInterval / 12.0f));
    m_sub.setFrequency(frequency * 0.5f);
    m_modulator.setFrequency(frequency * p.fmRatio);
    // Modulation starts at the index plus the sustain and decays towards the sustain alone.
    m_fmIndex = p.fmIndex * std::exp(-t / p.fmDecay) + p.fmSustain;

    // Offsets add up in octaves before scaling the cutoff: with key tracking 1, pitch 72 adds (72
    // - 60) / 12 = 1 and doubles it.
    const float octaves = p.keyTracking * (pitch - 60.0f) / 12.0f
        + p.filterEnvelope * m_velocity * m_filterEnvelope.level() + m_brightness;
    const float cutoff = p.cutoff * std::exp2(octaves);
    m_filterLeft.setup(cutoff, p.resonance);
    m_filterRight.setup(cutoff, p.resonance);
}

bool SynthVoice::process(float* left, float* right, int frames)
{
    const Patch& p = m_patch;
    const int count = std::clamp(p.unison, 1, kMaxUnison);
    const bool modulated = p.fmRatio > 0.0f;
    const float gain = p.gain * m_velocity;
    for (int i = 0; i < frames; ++i) {
        // The countdown carries over between calls, so block size does not shift the updates.
        if (--m_controlCountdown <= 0) {
            updateControls();
            m_controlCountdown = kControlInterval;
        }
        if (!m_released && m_age >= m_length) {
            m_amp.release();
            m_filterEnvelope.release();
            m_released = true;
        }
        const float amp = m_amp.next();
        // Stepped on each sample though its level is read only in updateControls(), so that its
        // stages keep their proper timing.
        m_filterEnvelope.next();

        float l = 0.0f;
        float r = 0.0f;
        const float modulation = modulated ? m_fmIndex * m_modulator.next(Waveform::Sine) : 0.0f;
        for (int u = 0; u < count; ++u) {
            float s;
            if (modulated) {
                // The phase is read before next() advances it; that call's own output is dropped
                // because it lacks the modulation.
                s = std::sin(2.0f * static_cast<float>(M_PI) * static_cast<float>(m_unison[u].phase()) + modulation);
                m_unison[u].next(Waveform::Sine);
            } else {
                s = m_unison[u].next(p.waveform);
            }
            l += s * m_panLeft[u];
            r += s * m_panRight[u];
        }
        // These layers go equally to both sides and bypass the patch's `level`, which scales only
        // the unison stack.
        float common = 0.0f;
        if (p.secondLevel > 0.0f)
            common += p.secondLevel * m_second.next(p.secondWaveform);
        if (p.subLevel > 0.0f)
            common += p.subLevel * m_sub.next(Waveform::Sine);
        if (p.noiseLevel > 0.0f)
            common += p.noiseLevel * m_noise.bipolar();
        l = m_filterLeft.process(l * p.level + common, p.filterMode);
        r = m_filterRight.process(r * p.level + common, p.filterMode);
        // Drive comes before the amplitude envelope, so the distortion does not thin out as the
        // note fades.
        if (p.drive > 0.0f) {
            l = std::tanh(l * m_driveNormal) * m_driveScale;
            r = std::tanh(r * m_driveNormal) * m_driveScale;
        }
        left[i] += l * amp * gain;
        right[i] += r * amp * gain;
        m_age += kSecondsPerSample;
        // Stops mid-block and leaves the remaining frames as they were; false tells the caller the
        // voice has finished.
        if (m_amp.isDone())
            return false;
    }
    return true;
}

} // namespace synth
