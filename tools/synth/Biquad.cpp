/*
 * Derives second-order filter coefficients from a corner frequency and q, which must not be zero.
 * Both designs pass through fromCoefficients(), which leaves the filter's memory at zero.
 */
#include "Biquad.h"

#include "Timing.h"

#include <cmath>

namespace synth {

Biquad Biquad::fromCoefficients(double b0, double b1, double b2, double a1, double a2)
{
    Biquad biquad;
    biquad.m_b0 = b0;
    biquad.m_b1 = b1;
    biquad.m_b2 = b2;
    biquad.m_a1 = a1;
    biquad.m_a2 = a2;
    return biquad;
}

Biquad Biquad::highPass(double cutoffHertz, double q)
{
    const double w = 2.0 * M_PI * cutoffHertz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    // Dividing by a0 gives the form process() expects. The three input coefficients sum to zero,
    // so a constant input dies away.
    return fromCoefficients((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
                            (1.0 - alpha) / a0);
}

Biquad Biquad::lowPass(double cutoffHertz, double q)
{
    const double w = 2.0 * M_PI * cutoffHertz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    // At zero frequency numerator and denominator both come to 2(1 - c), so a constant passes at
    // gain 1.
    return fromCoefficients((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0,
                            (1.0 - alpha) / a0);
}

} // namespace synth
