#pragma once

#include "Timing.h"

namespace synth {

// One sounding note or hit. A voice renders its own duration and then reports that it is done.
class Voice
{
public:
    virtual ~Voice() = default;

    // Places the onset `offset` frames into the next block; `lateness` is how far (in seconds) that
    // frame lies after the exact onset, so every voice keeps the beat grid to the sub-sample.
    void schedule(int offset, double lateness)
    {
        m_wait = offset;
        m_age = lateness;
    }

    // Adds the next `frames` frames into the buffers; false once the voice has fallen silent for good.
    bool render(float* left, float* right, int frames)
    {
        const int skip = m_wait < frames ? m_wait : frames;
        m_wait -= skip;
        if (skip == frames)
            return true;
        return process(left + skip, right + skip, frames - skip);
    }

    // Filter offset in octaves from the track's automation, read at the next block.
    void setBrightness(float octaves) { m_brightness = octaves; }

protected:
    virtual bool process(float* left, float* right, int frames) = 0;

    double m_age = 0.0; // seconds since the onset
    float m_brightness = 0.0f;

private:
    int m_wait = 0;
};

} // namespace synth
