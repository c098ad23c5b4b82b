#pragma once

#include <array>
#include <cstdint>
#include <string>

// The sea's three Gerstner waves as a part's parameter file stores them: 52 bytes.
struct WaterRecord
{
    static constexpr int BYTES = 52;
    static constexpr int WAVES = 3;
    // Directions are i * 45 degrees counter-clockwise from +x in the x/z plane.
    static constexpr int32_t DIRECTION_COUNT = 8;

    std::array<char, 4> tag = {'W', 'A', 'T', 'R'};
    std::array<float, WAVES> amplitude = {0.1f, 0.2f, 0.1f};
    std::array<float, WAVES> waveNumber = {0.71619719f, 0.79577470f, 0.47746480f};
    std::array<float, WAVES> phase = {0.0f, 3.1f, 1.6f};
    std::array<int32_t, WAVES> direction = {0, 0, 1};

    bool valid() const
    {
        for (int32_t d : direction)
            if (d < 0 || d >= DIRECTION_COUNT)
                return false;
        return true;
    }

    // Why the show refuses these waves: a value that is not a finite number, a wave number of
    // 0 or below (no wavelength, no speed), a direction index outside 0 to 7. Empty when it
    // takes them.
    std::string fault() const;

    // Every field in file order with its name, for the binary files and the readable sources.
    template <class V>
    void fields(V& v)
    {
        v(tag, "tag"), v(amplitude, "amplitude"), v(waveNumber, "wave_number"), v(phase, "phase");
        v(direction, "direction");
    }
};
