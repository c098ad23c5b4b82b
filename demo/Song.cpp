/*
 * Plays one MP3 stream as a source of the sound device and derives the show's clock from it. The
 * device pulls blocks through render(), which records the first frame, the length and the time of
 * each; position() adds the time passed since then, and currentBeat() turns that into a beat. The
 * block fields and the decoder are shared with the audio thread, so the control and position calls
 * take the device lock, while render(), onDeviceStopped() and playedFrames() rely on their caller
 * holding it.
 */
#include "Song.h"

#include "Mp3Stream.h"

#include "core/Assert.h"
#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kChannels = SoundDevice::kChannels;

} // namespace

RefPtr<Song> Song::createFromFile(const std::string& path, SoundDevice* device)
{
    ASSERT(device != nullptr);
    auto stream = std::make_unique<Mp3Stream>();
    std::string reason;
    if (!stream->open(path, reason)) {
        Log::instance().writeFormatted("Cannot open song \"%s\": %s", path.c_str(), reason.c_str());
        return nullptr;
    }
    return RefPtr<Song>(new Song(std::move(stream), device));
}

Song::Song(std::unique_ptr<Mp3Stream> stream, SoundDevice* device)
    : m_device(device), m_stream(std::move(stream)), m_latencyMs(static_cast<std::uint32_t>(device->latency()))
{
}

Song::~Song()
{
    // Off the device first: after this no render() can touch the samples freed next.
    m_device->removeSource(this);
}

void Song::play()
{
    playFromFrame(0);
}

// At 120 bpm the factor is 0.002 beats per ms, so beat 64 starts at 32 s.
void Song::playFromBeat(float beat)
{
    ASSERT(m_beatsPerMs > 0.0f);
    playFromSeconds(static_cast<double>(beat) / (static_cast<double>(m_beatsPerMs) * 1000.0));
}

void Song::playFromSeconds(double seconds)
{
    ASSERT(std::isfinite(seconds));
    playFromFrame(std::llround(std::max(seconds, 0.0) * SoundDevice::kSampleRate));
}

void Song::playFromFrame(std::int64_t frame)
{
    {
        SoundDevice::Lock lock(*m_device);
        m_playing = true;
        m_blockStart = frame;
        // An empty block holds the clock at the start frame until the device takes its first
        // block.
        m_blockFrames = 0;
        m_blockTime = std::chrono::steady_clock::now();
    }
    m_device->setSource(this);
}

void Song::stop()
{
    // The song stays the device's source; render() gives silence from now on.
    SoundDevice::Lock lock(*m_device);
    m_playing = false;
    m_blockStart = 0;
    m_blockFrames = 0;
}

bool Song::isPlaying() const
{
    SoundDevice::Lock lock(*m_device);
    return m_playing;
}

// Needs no lock, since the count is fixed once the stream is open.
std::int64_t Song::frames() const
{
    return m_stream->frames();
}

std::int64_t Song::playedFrames(TimePoint now) const
{
    // The device plays its last block at its rate after taking it: count within the block by
    // time, so the clock moves every frame instead of in buffer-sized steps, never past it.
    double elapsed = std::chrono::duration<double>(now - m_blockTime).count();
    // For a block of 1024 frames from frame 44100, 10 ms later gives 44541; after 50 ms the 2205
    // frames elapsed are cut to 1024, giving 45124.
    auto inBlock = static_cast<std::int64_t>(std::max(elapsed, 0.0) * SoundDevice::kSampleRate);
    return m_blockStart + std::min(inBlock, m_blockFrames);
}

std::int64_t Song::position() const
{
    return position(std::chrono::steady_clock::now());
}

std::int64_t Song::position(TimePoint now) const
{
    SoundDevice::Lock lock(*m_device);
    if (!m_playing)
        return 0;
    return playedFrames(now) * SoundDevice::kBytesPerFrame;
}

double Song::bytesToSeconds(std::int64_t bytes)
{
    return static_cast<double>(bytes) / (double(SoundDevice::kSampleRate) * SoundDevice::kBytesPerFrame);
}

std::int64_t Song::length() const
{
    return frames() * SoundDevice::kBytesPerFrame;
}

float Song::beatAt(double seconds, std::uint32_t latencyMs, float beatsPerMs)
{
    float heard = static_cast<float>(seconds);
    // At 120 bpm with 50 ms latency, 10 s of playback is beat 19.9, and 0 s is beat -0.1.
    float t = static_cast<float>(static_cast<double>(heard) - latencyMs / 1000.0);
    return static_cast<float>(static_cast<double>(t) * 1000.0 * static_cast<double>(beatsPerMs));
}

float Song::currentBeat() const
{
    return currentBeat(std::chrono::steady_clock::now());
}

float Song::currentBeat(TimePoint now) const
{
    return beatAt(bytesToSeconds(position(now)), m_latencyMs, m_beatsPerMs);
}

void Song::update(int) {}

void Song::setTempo(std::int32_t bpm)
{
    m_bpm = bpm;
    // Until this has run the factor is 0: currentBeat() stays at zero and playFromBeat() asserts.
    m_beatsPerMs = static_cast<float>(bpm / 60000.0);
}

void Song::render(std::int16_t* out, int frames)
{
    renderAt(out, frames, std::chrono::steady_clock::now());
}

void Song::renderAt(std::int16_t* out, int frames, TimePoint now)
{
    std::int64_t start = m_blockStart + m_blockFrames;
    // With 1000 frames of music left and 1024 asked for, 1000 are read. Past the end the
    // difference is negative and clamps to 0.
    std::int64_t available = m_playing ? std::clamp<std::int64_t>(this->frames() - start, 0, frames) : 0;
    // A block the decoder cannot give plays as silence; the clock goes on all the same.
    if (available > 0)
        available = m_stream->read(start, out, available);
    // Fills whatever the stream did not write, so the device gets a full block in every case.
    std::memset(out + available * kChannels, 0, static_cast<size_t>(frames - available) * SoundDevice::kBytesPerFrame);
    // A stopped song leaves the block fields as stop() set them.
    if (!m_playing)
        return;
    m_blockStart = start;
    // The full block counts, silence included, which is what carries the clock past the end of the
    // music.
    m_blockFrames = frames;
    m_blockTime = now;
}

void Song::onDeviceStopped()
{
    // What was handed over but not played yet is played again when the output restarts.
    m_blockStart = playedFrames(std::chrono::steady_clock::now());
    // Cleared only after playedFrames() has used it. The next block starts at the frame heard
    // last, so the stream seeks back if it had read further.
    m_blockFrames = 0;
}
