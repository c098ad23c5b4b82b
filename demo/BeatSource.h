#pragma once

#include "core/Object.h"

// The show's one clock, as the frame sees it: the song while playing live, a fixed step per
// frame when rendering offline. The frame reads the beat, then steps the source once.
class BeatSource : public Object
{
public:
    virtual float currentBeat() const = 0;
    // The frame's step after it read the beat.
    virtual void update() = 0;
};
