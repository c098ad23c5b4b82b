#pragma once

namespace synth {

// A second-order section in transposed direct form II, in double precision for the low corner
// frequencies of the master chain (DC removal, loudness weighting).
class Biquad
{
public:
    static Biquad highPass(double cutoffHertz, double q);
    static Biquad lowPass(double cutoffHertz, double q);
    // Coefficients normalised so a0 = 1.
    static Biquad fromCoefficients(double b0, double b1, double b2, double a1, double a2);

    double process(double input)
    {
        const double output = m_b0 * input + m_z1;
        m_z1 = m_b1 * input - m_a1 * output + m_z2;
        m_z2 = m_b2 * input - m_a2 * output;
        return output;
    }

private:
    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_z1 = 0.0, m_z2 = 0.0;
};

} // namespace synth
