/*
 * Tests the waves in index order and words the first fault it meets as one line; a record with
 * none gives an empty string.
 */
#include "showformats/WaterRecord.h"

#include <cmath>
#include <sstream>

std::string WaterRecord::fault() const
{
    std::ostringstream fault;
    for (int i = 0; i < WAVES; ++i) {
        // Finiteness is tested first, because an infinite wave number would pass the above-0 test.
        if (!std::isfinite(amplitude[i]) || !std::isfinite(waveNumber[i]) || !std::isfinite(phase[i]))
            fault << "wave " << i << " has a value that is not a finite number";
        else if (!(waveNumber[i] > 0.0f))
            fault << "wave " << i << " has wave number " << waveNumber[i] << " (it must be above 0)";
        else if (direction[i] < 0 || direction[i] >= DIRECTION_COUNT)
            fault << "wave " << i << " has direction index " << direction[i] << " (it must be 0 to 7)";
        else
            continue;
        break;
    }
    return fault.str();
}
