/*
 * Turns a score into interleaved stereo, block by block. Each block first triggers the notes that
 * start inside it, builds the ducking curve from the kicks among them, and lets the tracks mix
 * into dry, delay and reverb buses. The echoes then feed the reverb, and the sum is scaled by the
 * master curve. The position, next event and time since the last kick carry over between blocks,
 * so successive render calls continue one performance.
 */
#include "Renderer.h"

#include "core/Assert.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kEchoBeats = 0.75; // dotted eighth
constexpr float kEchoFeedback = 0.42f;
constexpr float kEchoToHall = 0.35f;
constexpr float kPumpAttack = 0.004f;  // seconds to duck fully
constexpr float kPumpRelease = 0.26f;  // seconds to come back, under one beat

// The side-chain shape: a quick dip after each kick and a smooth return.
float pumpLevel(long long framesSinceKick)
{
    // 0 means no ducking and 1 the full dip. At 0.134 s the return is half done, (0.134 - 0.004) /
    // 0.26 = 0.5, and the cosine gives 0.5; from 0.264 s on the level is 0.
    const float t = static_cast<float>(framesSinceKick * kSecondsPerSample);
    if (t < kPumpAttack)
        return t / kPumpAttack;
    if (t < kPumpAttack + kPumpRelease)
        return 0.5f * (1.0f + std::cos(static_cast<float>(M_PI) * (t - kPumpAttack) / kPumpRelease));
    return 0.0f;
}

} // namespace

Renderer::Renderer(const Score& score)
    : m_score(score)
    , m_reverb(3.2f, 5500.0f, 0.025f)
    , m_delay(beatToSeconds(kEchoBeats), kEchoFeedback, 4500.0f)
{
    // Tracks and automation are paired by index, so the lists must match in length.
    ASSERT(score.tracks.size() == score.automation.size());
    for (std::size_t i = 0; i < score.tracks.size(); ++i)
        m_tracks.push_back(std::make_unique<Track>(score.tracks[i], score.automation[i]));
}

long long Renderer::totalFrames() const
{
    // render does not stop at this frame by itself; the caller decides how many frames to ask for.
    return beatToFrame(m_score.endBeat);
}

void Renderer::render(float* interleaved, std::size_t frames)
{
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::size_t>(frames, Track::kMaxBlock));
        renderBlock(interleaved, n);
        interleaved += 2 * n;
        frames -= n;
    }
}

void Renderer::updatePump(int frames, const std::vector<int>& kicks)
{
    std::size_t next = 0;
    for (int i = 0; i < frames; ++i) {
        // A loop, not a single test: with kicks at 100, 100 and 300, a leftover second 100 would
        // never match again and would block the one at 300.
        while (next < kicks.size() && kicks[next] == i) {
            m_framesSinceKick = 0;
            ++next;
        }
        m_pump[i] = pumpLevel(m_framesSinceKick);
        ++m_framesSinceKick;
    }
}

void Renderer::renderBlock(float* interleaved, int frames)
{
    const long long blockEnd = m_position + frames;
    std::vector<int> kicks;
    while (m_nextEvent < m_score.events.size()) {
        const NoteEvent& event = m_score.events[m_nextEvent];
        const long long frame = beatToFrame(event.beat);
        // At position 1000 with 256 frames, events on frames 1000 to 1255 start here and one on
        // 1256 waits for the next block. Stopping at the first later event relies on the score
        // being in time order.
        if (frame >= blockEnd)
            break;
        ASSERT(event.track >= 0 && event.track < static_cast<int>(m_tracks.size()));
        // Events already behind the block (only at a misordered score) start at once.
        const int offset = static_cast<int>(std::max(0LL, frame - m_position));
        // The part of a sample, in seconds, by which the whole frame falls after the exact beat:
        // frame 1001 for 1000.4 is 0.6 samples late. A frame before the beat gives a negative
        // value, passed on as 0.
        const double lateness = (static_cast<double>(frame) - event.beat * kSamplesPerBeat) * kSecondsPerSample;
        // Seeding from the event's index makes renders repeatable while giving each note its own
        // noise; the multiplier is odd, so different 32-bit indices cannot share a seed.
        const std::uint32_t seed = 0x2545F491u ^ (static_cast<std::uint32_t>(m_nextEvent) * 2654435761u);
        m_tracks[event.track]->trigger(event, offset, std::max(0.0, lateness), seed);
        if (m_score.tracks[event.track].pumpsMix)
            kicks.push_back(offset);
        ++m_nextEvent;
    }
    // updatePump walks the offsets in ascending order, which late events clamped to 0 could break.
    std::sort(kicks.begin(), kicks.end());
    updatePump(frames, kicks);

    std::fill(m_dryLeft, m_dryLeft + frames, 0.0f);
    std::fill(m_dryRight, m_dryRight + frames, 0.0f);
    std::fill(m_reverbLeft, m_reverbLeft + frames, 0.0f);
    std::fill(m_reverbRight, m_reverbRight + frames, 0.0f);
    std::fill(m_delayLeft, m_delayLeft + frames, 0.0f);
    std::fill(m_delayRight, m_delayRight + frames, 0.0f);
    const MixBuses buses{m_dryLeft, m_dryRight, m_reverbLeft, m_reverbRight, m_delayLeft, m_delayRight};
    const double beatStart = m_position / kSamplesPerBeat;
    const double beatEnd = blockEnd / kSamplesPerBeat;
    for (std::unique_ptr<Track>& track : m_tracks)
        track->render(frames, beatStart, beatEnd, m_pump, buses);

    // The order matters: the delay must run before its output is added to the reverb's input, and
    // the reverb only after that.
    m_delay.process(m_delayLeft, m_delayRight, frames);
    for (int i = 0; i < frames; ++i) {
        m_reverbLeft[i] += kEchoToHall * m_delayLeft[i];
        m_reverbRight[i] += kEchoToHall * m_delayRight[i];
    }
    m_reverb.process(m_reverbLeft, m_reverbRight, frames);

    const float masterStart = m_score.master.at(beatStart);
    const float masterEnd = m_score.master.at(beatEnd);
    for (int i = 0; i < frames; ++i) {
        // Interpolating avoids a gain step at block borders: from 1.0 to 0.5 over 4 frames gives
        // 1.0, 0.875, 0.75, 0.625, and the next block opens at 0.5.
        const float master = masterStart + (masterEnd - masterStart) * i / frames;
        interleaved[2 * i] = (m_dryLeft[i] + m_delayLeft[i] + m_reverbLeft[i]) * master;
        interleaved[2 * i + 1] = (m_dryRight[i] + m_delayRight[i] + m_reverbRight[i]) * master;
    }
    m_position = blockEnd;
}

} // namespace synth
