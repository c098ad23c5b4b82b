#pragma once

#include "Sound.h"
#include "SoundDevice.h"

#include "core/RefPtr.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// One music file, decoded a block at a time as the device takes it, with its tempo: its playback position is the
// show's clock. The position counts what the device has played, so it never runs ahead of
// the sound; past the end of the music it goes on through silence, so the clock never stops.
class Mp3Stream;

class Song : public Sound
{
public:
    // Null, with one log line naming the path and the decoder's reason, when the file is
    // missing, empty or holds no decodable MPEG audio.
    static RefPtr<Song> createFromFile(const std::string& path, SoundDevice* device);
    ~Song() override;

    // Starts playback from the beginning (restarting if it was playing).
    void play();
    // Starts playback so that `beat` is heard first; needs the tempo set. Beats before 0 start at 0.
    void playFromBeat(float beat);
    void playFromSeconds(double seconds);
    // Stops playback: the device plays silence and the position reads 0 until the next play.
    void stop();
    bool isPlaying() const;

    using TimePoint = std::chrono::steady_clock::time_point;

    // Playback position in bytes of 16-bit stereo at 44100 Hz; 0 before play(). The second
    // form tells where the clock stands (or will stand, with no further block) at `now`.
    std::int64_t position() const;
    std::int64_t position(TimePoint now) const;
    double positionSeconds() const { return bytesToSeconds(position()); }
    static double bytesToSeconds(std::int64_t bytes);
    // Length of the decoded music.
    std::int64_t length() const;
    double lengthSeconds() const { return bytesToSeconds(length()); }

    // The beat the listener hears now: position minus output latency, at the song's tempo.
    // Negative for the first milliseconds of playback.
    float currentBeat() const;
    float currentBeat(TimePoint now) const;
    // The frame's buffer step. The device's callback pulls decoded samples on the audio
    // thread itself, so there is nothing to render ahead on the caller's thread.
    void update(int milliseconds);

    // Sets bpm and the factor actually used, the float nearest to bpm / 60000 beats per ms.
    void setTempo(std::int32_t bpm);
    std::int32_t bpm() const { return m_bpm; }
    float beatsPerMs() const { return m_beatsPerMs; }
    std::uint32_t latencyMs() const { return m_latencyMs; }

    // The beat heard at a playback position, rounded as the show has always rounded it:
    // seconds to float, minus the latency in double then to float, times the rate in double then to float.
    static float beatAt(double seconds, std::uint32_t latencyMs, float beatsPerMs);

    void render(std::int16_t* out, int frames) override;
    // render() with the time the device took the block, for callers that keep their own clock.
    void renderAt(std::int16_t* out, int frames, TimePoint now);
    void onDeviceStopped() override;

private:
    Song(std::unique_ptr<Mp3Stream> stream, SoundDevice* device);
    void playFromFrame(std::int64_t frame);
    std::int64_t frames() const;
    std::int64_t playedFrames(TimePoint now) const;

    RefPtr<SoundDevice> m_device;
    // Read on the audio thread, under the device lock.
    const std::unique_ptr<Mp3Stream> m_stream;
    std::uint32_t m_latencyMs = 0;
    std::int32_t m_bpm = 60;
    float m_beatsPerMs = 0.0f;

    // Shared with render() on the audio thread, under the device lock. The device was handed
    // frames [m_blockStart, m_blockStart + m_blockFrames) at m_blockTime and plays them at
    // its rate from then on.
    bool m_playing = false;
    std::int64_t m_blockStart = 0;
    std::int64_t m_blockFrames = 0;
    TimePoint m_blockTime;
};
