#pragma once

#include "core/Object.h"

#include <cstdint>

// Base of everything the sound device can play. render() and onDeviceStopped() run with
// the device locked (render() on the audio thread); all else stays on the application's thread.
class Sound : public Object
{
public:
    // Fills `frames` interleaved stereo frames of 16-bit samples at the device's rate.
    virtual void render(std::int16_t* out, int frames) = 0;
    // The output stopped: what the device was handed but did not play yet is dropped.
    virtual void onDeviceStopped() {}
};
