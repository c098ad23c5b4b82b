#pragma once

namespace synth {

// The few controls of a drum or effect voice; each voice reads the fields it needs.
struct DrumSettings
{
    float pitch = 50.0f;    // Hz: resting pitch of a kick or boom, body of a snare, lowest metal partial, sweep start
    float punch = 4.0f;     // kick: the start pitch as a multiple of the resting one
    float sweepTo = 0.0f;   // Hz: where a boom or sweep ends
    float decay = 0.3f;     // seconds, time constant of the main envelope
    float tone = 0.5f;      // balance of noise against body (kick: click amount)
    float cutoff = 8000.0f; // Hz: filter of the noise or metal
    float drive = 0.0f;     // soft saturation; 0 is clean
};

} // namespace synth
