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
    float longitude = 0.0f;        // radians
    float latitude = 0.0f;         // radians
    float standardMeridian = 0.0f; // radians

    // Why the show refuses this record: a field that is not a finite number, a turbidity with
    // negative aerosol terms, a negative scattering factor. Null when it takes it.
    const char* fault() const;

    // Angstrom's aerosol coefficient and the aerosol concentration for a turbidity; both turn
    // negative a little below turbidity 1 (air cleaner than clean air).
    static double angstromBeta(double turbidity) { return 0.0460836589 * turbidity - 0.0458602607; }
    static double mieConcentration(double turbidity) { return (0.6544 * turbidity - 0.651) * 1e-16; }
    static bool turbidityAllowed(float turbidity);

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
