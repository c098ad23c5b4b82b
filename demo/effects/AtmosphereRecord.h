#pragma once

#include <array>

// The sky's site, date and scattering settings as a part's parameter file stores them: 44 bytes.
struct AtmosphereRecord
{
    static constexpr int BYTES = 44;

    std::array<char, 4> tag = {'A', 'T', 'M', 'O'};
    float sunIntensity = 1.0f;
    float timeOfDay = 16.0f; // hours
    float directionalityFactor = 0.6f;
    float turbidity = 2.0f;
    float rayleighFactor = 1000.0f;
    float mieFactor = 0.7f;
    float julianDay = 150.0f;
    float longitude = 0.0f; // radians
    float latitude = 0.0f;  // radians
    float standardMeridian = 0.0f; // radians

    template <class V>
    void fields(V& v)
    {
        v(tag), v(sunIntensity), v(timeOfDay), v(directionalityFactor), v(turbidity), v(rayleighFactor);
        v(mieFactor), v(julianDay), v(longitude), v(latitude), v(standardMeridian);
    }
};
