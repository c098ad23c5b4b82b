#include "IslandShape.h"

#include "imagelib/Noise.h"

#include <cmath>

namespace mesh {

float islandHeight(float x, float z)
{
    static const img::Noise noise(12001);
    float r = std::sqrt(x * x + z * z);
    float angle = std::atan2(z, x);
    // A broad dome with a ragged shore and a small peak off centre; drops below the sea outside.
    float shore = kIslandRadius * (1.0f + 0.18f * noise.fbm(std::cos(angle) * 2 + 2, std::sin(angle) * 2 + 2, 8, 3));
    float t = r / shore;
    float dome = 9.0f * (1.0f - t * t) * std::exp(-t * 0.6f);
    float peak = 6.0f * std::exp(-((x - 4) * (x - 4) + (z + 3) * (z + 3)) / 60.0f);
    float rough = 1.2f * noise.fbm(x / 12.0f + 10, z / 12.0f + 10, 64, 5);
    float h = dome + peak + rough * std::fmax(0.0f, 1.0f - t);
    // Beyond the shore the ground falls away under the sea.
    if (t > 1.0f)
        h = -3.0f * (t - 1.0f) * 10.0f + rough * 0.3f + dome * 0.0f;
    return h;
}

} // namespace mesh
