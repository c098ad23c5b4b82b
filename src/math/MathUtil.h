#pragma once

#include <cmath>

// Scalar helpers of the engine. Each is computed in double precision and rounded to float,
// so results do not depend on which float overloads a platform's library offers.
namespace math {

inline constexpr float kPi = 3.14159265358979f;
// Degree-to-radian factor used by every field of view and scene angle.
inline constexpr float kDegToRad = 0.017453292f;

inline float sin(float a) { return float(std::sin(double(a))); }
inline float cos(float a) { return float(std::cos(double(a))); }
inline float tan(float a) { return float(std::tan(double(a))); }
inline float pow(float a, float b) { return float(std::pow(double(a), double(b))); }
inline float sqrt(float a) { return float(std::sqrt(double(a))); }
inline float abs(float a) { return float(std::fabs(double(a))); }
inline float floor(float a) { return float(std::floor(double(a))); }

} // namespace math
