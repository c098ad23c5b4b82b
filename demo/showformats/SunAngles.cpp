#include "showformats/SunAngles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

SunAngles SunAngles::at(float julianDay, float latitudeRadians, float longitude, float standardMeridian, float hours)
{
    const double day = julianDay;
    const double latitude = latitudeRadians;
    // Solar time: the clock, the equation of time, and the site's offset from its meridian.
    const double solarTime = hours + 0.170 * std::sin(4.0 * kPi * (day - 80.0) / 373.0) -
                             0.129 * std::sin(2.0 * kPi * (day - 8.0) / 355.0) +
                             12.0 * (double(standardMeridian) - double(longitude)) / kPi;
    const double declination = 0.4093 * std::sin(2.0 * kPi * (day - 81.0) / 368.0);
    const double hourAngle = kPi * solarTime / 12.0;
    const double sinElevation =
        std::sin(latitude) * std::sin(declination) - std::cos(latitude) * std::cos(declination) * std::cos(hourAngle);
    // Rounding can carry the sine a hair past 1 at the zenith or nadir.
    const double zenith = kPi / 2.0 - std::asin(std::clamp(sinElevation, -1.0, 1.0));
    // The northward and westward parts of the sun's direction; the two-argument arctangent
    // keeps the quadrant when the sun stands south of the site.
    const double north =
        std::cos(latitude) * std::sin(declination) + std::sin(latitude) * std::cos(declination) * std::cos(hourAngle);
    const double west = -std::cos(declination) * std::sin(hourAngle);
    const double azimuth = std::atan2(west, north);
    return {float(zenith), float(azimuth)};
}

Vec3 SunAngles::direction() const
{
    const double sz = std::sin(double(zenith));
    return normalize(Vec3(float(sz * std::cos(double(azimuth))), float(std::cos(double(zenith))),
                          float(sz * std::sin(double(azimuth)))));
}
