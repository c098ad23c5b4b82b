#pragma once

#include "Timing.h"

#include <cmath>

namespace synth {

enum class Waveform
{
    Sine,
    Saw,
    Square,
    Triangle,
};

// A phase-accumulating oscillator; saw and square are band-limited with polyBLEP corrections.
class Oscillator
{
public:
    void setFrequency(double hertz) { m_increment = hertz * kSecondsPerSample; }
    void setPhase(double phase) { m_phase = phase - static_cast<long>(phase); }
    void setPulseWidth(double width) { m_pulseWidth = width; }
    double phase() const { return m_phase; }

    // The current value of the waveform, then one step on.
    float next(Waveform waveform);

private:
    double m_phase = 0.0;
    double m_increment = 0.0;
    double m_pulseWidth = 0.5;
};

namespace detail {

// Smooths the step of a discontinuity that falls within one sample of phase t.
inline double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace detail

inline float Oscillator::next(Waveform waveform)
{
    const double t = m_phase;
    const double dt = m_increment;
    double value = 0.0;
    switch (waveform) {
    case Waveform::Sine:
        value = std::sin(2.0 * M_PI * t);
        break;
    case Waveform::Saw:
        value = 2.0 * t - 1.0 - detail::polyBlep(t, dt);
        break;
    case Waveform::Square: {
        double shifted = t + 1.0 - m_pulseWidth;
        shifted -= static_cast<long>(shifted);
        value = (t < m_pulseWidth ? 1.0 : -1.0) + detail::polyBlep(t, dt) - detail::polyBlep(shifted, dt);
        break;
    }
    case Waveform::Triangle:
        value = 4.0 * std::fabs(t - 0.5) - 1.0;
        break;
    }
    m_phase += dt;
    if (m_phase >= 1.0)
        m_phase -= 1.0;
    return static_cast<float>(value);
}

} // namespace synth
