#pragma once

#include "math/Vec3.h"

// Where the sun stands over a site at a local standard time: the sky model lights the scenes
// by it, and the scene tool stands shadow cameras in the same light. Zenith from straight up;
// azimuth from the x axis (north) towards z (west). Longitude and standard meridian are
// west-positive radians, the latitude in radians, the time of day in hours.
struct SunAngles
{
    float zenith = 0.0f;
    float azimuth = 0.0f;

    static SunAngles at(float julianDay, float latitude, float longitude, float standardMeridian, float hours);
    // (sin zenith cos azimuth, cos zenith, sin zenith sin azimuth), y up, unit length.
    Vec3 direction() const;
};
