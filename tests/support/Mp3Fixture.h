#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sine tone encoded to MP3 by the music tool's encoder, made in the test so no audio comes
// from elsewhere.
struct Mp3Tone
{
    int sampleRate = 44100;
    int channels = 2;
    std::int64_t frames = 44100;
    double frequency = 440.0;
    double amplitude = 0.5; // of full scale
    int bitrateKbps = 128;
};

// The whole file, with the encoder's info frame, so a gapless decoder gives back exactly
// `frames` frames. Empty (with the encoder's log line) when the encoder refuses the settings.
std::string encodeMp3(const Mp3Tone& tone);

// The tone's samples as encoded (interleaved), for comparing with what comes back.
std::vector<std::int16_t> toneSamples(const Mp3Tone& tone);
