// The maker's clock over a real song on the dummy audio driver: a move lands on its beat,
// picture and music, and a pause holds both.
#include "AudioTesting.h"

#include "Song.h"
#include "SoundDevice.h"
#include "maker/MakerClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

class MakerClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tone.frames = 44100;
        m_device = new SoundDevice;
        ASSERT_TRUE(m_device->initiate());
        m_song = Song::createFromFile(writeTone(m_dir, "song.mp3", m_tone), m_device.get());
        ASSERT_TRUE(m_song);
        m_song->setTempo(160);
        m_clock = new MakerClock(m_song.get());
    }

    // The sample frame where a beat's music starts, at 160 beats a minute.
    static std::int64_t frameOfBeat(double beat) { return std::llround(beat * 60.0 / 160.0 * 44100.0); }
    std::int64_t frame() const { return m_song->position() / 4; }

    // Waits until the music is heard past `beat`.
    bool waitUntilHeard(float beat) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_song->currentBeat() <= beat && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_song->currentBeat() > beat;
    }

    ScopedAudioDriver m_driver{"dummy"};
    TempDir m_dir;
    Mp3Tone m_tone;
    RefPtr<SoundDevice> m_device;
    RefPtr<Song> m_song;
    RefPtr<MakerClock> m_clock;
};

} // namespace

TEST_F(MakerClockTest, SeekLandsOnTheExactBeatMusicIncluded)
{
    // With the output held the position cannot move under the checks: the music starts
    // on the beat's own sample (to the one the tempo's float rounding gives).
    m_device->stop();
    for (float beat : {0.0f, 12.0f, 100.0f, 333.5f, 719.0f}) {
        m_clock->seek(beat);
        EXPECT_EQ(m_clock->currentBeat(), beat);
        EXPECT_TRUE(m_song->isPlaying());
        EXPECT_NEAR(static_cast<double>(frame()), static_cast<double>(frameOfBeat(beat)), 1.0) << beat;
        m_clock->update();
        EXPECT_EQ(m_clock->currentBeat(), beat) << "held while the music is still on its way to the ear";
    }

    // Playing: the picture holds exactly until the music is heard at the beat, then follows it.
    m_device->start();
    m_clock->seek(64.0f);
    EXPECT_EQ(m_clock->currentBeat(), 64.0f);
    ASSERT_LT(m_song->currentBeat(), 64.0f) << "the output latency delays the music";
    ASSERT_TRUE(waitUntilHeard(64.05f));
    m_clock->update();
    const float later = m_clock->currentBeat();
    EXPECT_GT(later, 64.0f);
    EXPECT_LT(later, 66.0f);
}

TEST_F(MakerClockTest, PauseHoldsPictureAndMusicAndResumesFromTheHeldBeat)
{
    m_clock->seek(50.0f);
    ASSERT_TRUE(waitUntilHeard(50.1f));
    m_clock->update();
    m_clock->pause();
    EXPECT_TRUE(m_clock->paused());
    EXPECT_FALSE(m_song->isPlaying()) << "the music stops with the picture";
    const float held = m_clock->currentBeat();
    EXPECT_GT(held, 50.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    m_clock->update();
    EXPECT_EQ(m_clock->currentBeat(), held);

    // A move while paused shows the new beat and stays silent.
    m_clock->seek(60.0f);
    EXPECT_EQ(m_clock->currentBeat(), 60.0f);
    EXPECT_FALSE(m_song->isPlaying());

    m_device->stop();
    m_clock->resume();
    EXPECT_FALSE(m_clock->paused());
    EXPECT_TRUE(m_song->isPlaying());
    EXPECT_EQ(m_clock->currentBeat(), 60.0f);
    EXPECT_NEAR(static_cast<double>(frame()), static_cast<double>(frameOfBeat(60.0)), 1.0);
}
