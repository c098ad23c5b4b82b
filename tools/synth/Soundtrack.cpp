/*
 * Renders a score into a sample buffer and masters it, and encodes the finished samples to an MP3
 * file.
 */
#include "Soundtrack.h"

#include "Mp3Encoder.h"
#include "Renderer.h"

#include <algorithm>

namespace synth {

Soundtrack renderSoundtrack(const Score& score, double endBeat)
{
    Soundtrack soundtrack;
    Renderer renderer(score);
    const long long frames = endBeat < 0.0 ? renderer.totalFrames() : beatToFrame(endBeat);
    // Two floats per frame; clamping at zero stops a negative count from becoming a huge unsigned
    // size.
    soundtrack.samples.resize(2 * static_cast<std::size_t>(std::max(0LL, frames)));
    renderer.render(soundtrack.samples.data(), soundtrack.frames());
    soundtrack.mastering = master(soundtrack.samples, MasteringSettings());
    return soundtrack;
}

bool writeMp3(const Soundtrack& soundtrack, const std::string& path)
{
    Mp3Encoder encoder;
    // Each step runs only if the one before succeeded, so a failed encode writes no file.
    return encoder.initiate(Mp3Encoder::Settings()) && encoder.encode(soundtrack.samples.data(), soundtrack.frames()) &&
           encoder.finish() && encoder.writeFile(path);
}

} // namespace synth
