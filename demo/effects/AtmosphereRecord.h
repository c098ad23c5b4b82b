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

    // Every field in file order with its name, for the binary files and the readable sources.
    template <class V>
    void fields(V& v)
    {
        v(tag, "tag"), v(sunIntensity, "sun_intensity"), v(timeOfDay, "time_of_day");
        v(directionalityFactor, "directionality_factor"), v(turbidity, "turbidity");
        v(rayleighFactor, "rayleigh_factor"), v(mieFactor, "mie_factor"), v(julianDay, "julian_day");
        v(longitude, "longitude"), v(latitude, "latitude"), v(standardMeridian, "standard_meridian");
    }
};
