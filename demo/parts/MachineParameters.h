#pragma once

#include "effects/AtmosphereRecord.h"
#include "effects/WaterRecord.h"
#include "math/Envelope.h"
#include "post/CompositeRecord.h"
#include "core/RefPtr.h"

#include <vector>

// The parameter file of a part the walking machine stands in: the composite settings, the
// sky, the first envelope (the time of day), the sea, then the rest of the envelopes. Read
// whole before the part takes any of it, so a file that fails half way changes nothing.
struct MachineParameters
{
    CompositeRecord composite;
    AtmosphereRecord atmosphere;
    WaterRecord water;
    std::vector<RefPtr<Envelope>> envelopes;

    // "data/<partName>.dat" with exactly `envelopeCount` envelopes; false with one log line
    // naming the file.
    bool read(const char* partName, int envelopeCount);
};
