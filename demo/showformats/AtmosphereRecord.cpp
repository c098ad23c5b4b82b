/*
 * Checks a sky record's numbers and gives the first reason to refuse them.
 */
#include "showformats/AtmosphereRecord.h"

#include <cmath>

bool AtmosphereRecord::turbidityAllowed(float turbidity)
{
    // The Angstrom term sets the limit: it reaches zero near turbidity 0.9952, the other one only
    // near 0.9948.
    return std::isfinite(turbidity) && angstromBeta(turbidity) >= 0.0 && mieConcentration(turbidity) >= 0.0;
}

const char* AtmosphereRecord::fault() const
{
    for (float v : {sunIntensity, timeOfDay, directionalityFactor, turbidity, rayleighFactor, mieFactor, julianDay,
                    longitude, latitude, standardMeridian})
        if (!std::isfinite(v))
            return "a field is not a finite number";
    if (!turbidityAllowed(turbidity))
        return "the turbidity is below the clean-air limit (negative aerosol terms)";
    if (rayleighFactor < 0.0f || mieFactor < 0.0f)
        return "a scattering factor is negative";
    return nullptr;
}
