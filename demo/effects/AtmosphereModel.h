#pragma once

#include "effects/AtmosphereRecord.h"
#include "math/Vec3.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/UniformBuffer.h"

#include <istream>
#include <string>

// Daylight for everything under an open sky: the sun's place from clock, calendar and site,
// its colour after the air it crosses, and the Rayleigh and aerosol scattering coefficients
// per colour channel. Written each frame, with the eye position, into the uniform block
// "AtmosphereModel" (32 floats at fixed std140 offsets).
//
// Sun angles: zenith from straight up; azimuth from the x axis (north) towards z (west), so
// the direction is (sin zenith cos azimuth, cos zenith, sin zenith sin azimuth) with y up.
// Longitude and standard meridian are west-positive radians; the time of day is local
// standard time in hours.
class AtmosphereModel : public Object
{
public:
    static constexpr int BLOCK_BYTES = 128;
    static constexpr int MEMBER_COUNT = 9;

    AtmosphereModel();

    // Reads the 44-byte record and applies it (setParameters). A short, unreadable or
    // refused record leaves the model unchanged: false and one log line naming the file.
    bool readFromStream(std::istream& in, const std::string& fileName);
    // The record alone, checked as readFromStream checks it, for a reader that takes a
    // whole file before it changes anything.
    static bool readParameters(std::istream& in, const std::string& fileName, AtmosphereRecord& record);
    // Takes every field of the record, then recomputes the Rayleigh, the aerosol and the
    // sun terms. Refused (false, unchanged, no log line) when a field is not a finite number,
    // a scattering factor is negative or the turbidity gives negative aerosol terms.
    bool setParameters(const AtmosphereRecord& record);
    // Why setParameters would refuse the record; null when it would take it.
    static const char* parameterFault(const AtmosphereRecord& record);

    // Sun angles from the clock and the stored calendar and site, then setSunAngles.
    void setTimeOfDay(float hours);
    // Sun direction, position and colour for these angles (radians) and the stored turbidity.
    void setSunAngles(float zenith, float azimuth);
    // Stores the factor and recomputes the Rayleigh terms from it.
    void setRayleighFactor(float x);
    // Stores the factor and recomputes the aerosol terms from it and the stored turbidity.
    void setMieFactor(float x);
    void setEyePosition(const Vec3& position) { m_eyePosition = position; }

    // Plain parameters: each takes effect through the operation that reads it (turbidity
    // through setMieFactor and the next setSunAngles, calendar and site through the next
    // setTimeOfDay). A turbidity with negative aerosol terms is refused (false, unchanged).
    bool setTurbidity(float turbidity);
    void setSunIntensity(float intensity) { m_sunIntensity = intensity; }
    void setDirectionalityFactor(float factor) { m_directionalityFactor = factor; }
    void setSunDistance(float distance) { m_sunDistance = distance; }
    void setJulianDay(float day) { m_julianDay = day; }
    void setLongitude(float radians) { m_longitude = radians; }
    void setLatitude(float radians) { m_latitude = radians; }
    void setStandardMeridian(float radians) { m_standardMeridian = radians; }

    // Checks that the program's block "AtmosphereModel" has all nine members, each at the
    // offset the block layout fixes, in a block of at least 128 bytes. False and one log line
    // naming the program otherwise.
    bool setupUniformBlockIndicies(const RefPtr<Program>& program);
    // Writes the 32 floats into the next block of the ring and makes it current, so a frame
    // never rewrites the block that an earlier one may still be drawing from. False and one
    // log line when the buffer's blocks hold less than 128 bytes or it cannot be mapped.
    bool setupUniformBlock(const RefPtr<UniformBuffer>& uniformBuffer);
    // The 32 floats of the block, in block order.
    void writeBlock(float* block) const;

    float getTimeOfDay() const { return m_timeOfDay; }
    float getTurbidity() const { return m_turbidity; }
    float getSunIntensity() const { return m_sunIntensity; }
    float getDirectionalityFactor() const { return m_directionalityFactor; }
    float getRayleighFactor() const { return m_rayleighFactor; }
    float getMieFactor() const { return m_mieFactor; }
    float getJulianDay() const { return m_julianDay; }
    float getLongitude() const { return m_longitude; }
    float getLatitude() const { return m_latitude; }
    float getStandardMeridian() const { return m_standardMeridian; }
    float getSunDistance() const { return m_sunDistance; }
    float getSunZenith() const { return m_sunZenith; }
    float getSunAzimuth() const { return m_sunAzimuth; }
    const Vec3& getSunDirection() const { return m_sunDirection; }
    const Vec3& getSunPosition() const { return m_sunPosition; }
    const Vec3& getSunColor() const { return m_sunColor; }
    const Vec3& getEyePosition() const { return m_eyePosition; }
    const Vec3& getBetaRay() const { return m_betaRay; }
    const Vec3& getBetaRayTheta() const { return m_betaRayTheta; }
    const Vec3& getBetaMie() const { return m_betaMie; }
    const Vec3& getBetaMieTheta() const { return m_betaMieTheta; }

    // Relative optical mass of the air towards a zenith angle (radians). Beyond the horizon
    // the formula stops meaning anything (NaN past 93.885 degrees, 0 just before): the
    // horizon's mass holds there, a deep red sun that the shaders fade out.
    static float relativeOpticalMass(float zenith);
    // The block members' byte offsets, in block order.
    static const char* memberName(int member);
    static int memberOffset(int member);

private:
    float m_sunIntensity = 1.0f;
    float m_timeOfDay = 16.0f;
    float m_directionalityFactor = 0.6f;
    float m_turbidity = 2.0f;
    float m_sunDistance = 1000.0f;
    float m_rayleighFactor = 1000.0f;
    float m_mieFactor = 0.7f;
    float m_julianDay = 150.0f;
    float m_longitude = 0.0f;
    float m_latitude = 0.0f;
    float m_standardMeridian = 0.0f;
    Vec3 m_eyePosition;

    float m_sunZenith = 0.0f;
    float m_sunAzimuth = 0.0f;
    Vec3 m_sunDirection;
    Vec3 m_sunPosition;
    Vec3 m_sunColor;
    Vec3 m_betaRay;
    Vec3 m_betaRayTheta;
    Vec3 m_betaMie;
    Vec3 m_betaMieTheta;
};
