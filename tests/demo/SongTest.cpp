#include "AudioTesting.h"

#include "Mp3Decoder.h"
#include "Song.h"
#include "SoundDevice.h"

#include <SDL_audio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr float kBeatsPerMs = 0.0026666666f;

class SongTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tone.frames = 44100 * 2;
        m_path = writeTone(m_dir, "song.mp3", m_tone);
    }

    // A running device on the dummy driver, as headless runs have it.
    RefPtr<SoundDevice> startedDevice()
    {
        RefPtr<SoundDevice> device(new SoundDevice);
        EXPECT_TRUE(device->initiate());
        EXPECT_TRUE(device->isSilent());
        return device;
    }

    // Waits, up to a deadline far beyond any plausible scheduling delay, for the song's
    // position to pass `bytes`; the position it ended at.
    static std::int64_t waitForPosition(const Song& song, std::int64_t bytes)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::int64_t position = song.position();
        while (position <= bytes && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            position = song.position();
        }
        return position;
    }

    ScopedAudioDriver m_driver{"dummy"};
    TempDir m_dir;
    Mp3Tone m_tone;
    std::string m_path;
};

} // namespace

TEST_F(SongTest, OpensWithExactLengthAndTheDeviceLatency)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    EXPECT_EQ(song->length(), m_tone.frames * 4);
    EXPECT_DOUBLE_EQ(song->lengthSeconds(), 2.0);
    EXPECT_EQ(song->latencyMs(), std::uint32_t(device->latency()));
    EXPECT_EQ(song->bpm(), 60);
    EXPECT_EQ(song->beatsPerMs(), 0.0f);
    EXPECT_FALSE(song->isPlaying());
    EXPECT_EQ(song->position(), 0);

    song->setTempo(160);
    EXPECT_EQ(song->bpm(), 160);
    EXPECT_EQ(song->beatsPerMs(), kBeatsPerMs);
}

TEST_F(SongTest, MissingEmptyAndCorruptFilesGiveNullAndOneLogLine)
{
    m_dir.write("empty.mp3", "");
    m_dir.write("corrupt.mp3", std::string(4096, '\x5a'));
    struct Case
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {m_dir.file("missing.mp3"), "No such file or directory"},
        {m_dir.file("empty.mp3"), "the file is empty"},
        {m_dir.file("corrupt.mp3"), "no MPEG audio frames found"},
    };
    RefPtr<SoundDevice> device(new SoundDevice);
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Song::createFromFile(c.path, device.get())) << c.path;
        std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << log.text();
        EXPECT_EQ(lines[0], "Cannot open song \"" + c.path + "\": " + c.reason);
    }
}

TEST_F(SongTest, BeatStartsNegativeByTheLatencyAndAdvancesWithPlayback)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    song->setTempo(160);
    ASSERT_GT(device->latency(), 0);

    // With the output held, the position stays at 0 and the beat is exactly minus the latency.
    device->stop();
    song->play();
    EXPECT_TRUE(song->isPlaying());
    EXPECT_EQ(song->position(), 0);
    const float first = song->currentBeat();
    EXPECT_EQ(first, Song::beatAt(0.0, song->latencyMs(), kBeatsPerMs));
    EXPECT_LT(first, 0.0f);
    EXPECT_NEAR(first, -device->latency() * kBeatsPerMs, 1e-6);

    device->start();
    auto started = std::chrono::steady_clock::now();
    std::int64_t last = 0;
    float lastBeat = first;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::int64_t position = song->position();
        float beat = song->currentBeat();
        ASSERT_GE(position, last) << "sample " << i;
        ASSERT_GE(beat, lastBeat) << "sample " << i;
        EXPECT_EQ(position % 4, 0);
        last = position;
        lastBeat = beat;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Never ahead of real time by more than a buffer (a loaded machine only makes it lag).
    EXPECT_LE(Song::bytesToSeconds(last), wall + device->latency() / 1000.0 + 0.02);
    // And it does get going: a quarter of a second of music is a beat past the start.
    waitForPosition(*song, 44100 * 4 / 4);
    EXPECT_GT(song->currentBeat(), 0.5f);
}

TEST_F(SongTest, DeviceGetsTheDecodedSamplesInOrderThenSilence)
{
    RefPtr<SoundDevice> device(new SoundDevice);
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    std::vector<std::int16_t> decoded;
    std::string reason;
    ASSERT_TRUE(Mp3Decoder::decodeFile(m_path, decoded, reason)) << reason;
    song->setTempo(160);

    // No device thread here: the test plays the device's part and pulls the blocks itself.
    std::vector<std::int16_t> block(2 * 1000, 7);
    song->render(block.data(), 1000);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t s) { return s == 0; }))
        << "a song that is not playing renders silence";

    song->playFromBeat(4.0f); // 1.5 s at 160 BPM
    std::int64_t start = song->position() / 4;
    EXPECT_NEAR(Song::bytesToSeconds(song->position()), 1.5, 1.0 / 44100);
    EXPECT_NEAR(song->currentBeat(), 4.0f, 1e-4);
    song->render(block.data(), 1000);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), decoded.begin() + start * 2));

    // The rest of the song, then past its end: silence, and the clock keeps counting.
    const std::int64_t remaining = m_tone.frames - start - 1000;
    std::vector<std::int16_t> tail(size_t(2 * remaining), 7);
    song->render(tail.data(), int(remaining));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), decoded.begin() + (start + 1000) * 2));
    std::fill(block.begin(), block.end(), 7);
    song->render(block.data(), 1000);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t s) { return s == 0; }));
    // Once the block's time has passed, all of it counts as played.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(song->position(), (m_tone.frames + 1000) * 4);

    song->play();
    EXPECT_EQ(song->position(), 0);
}

TEST_F(SongTest, StoppedOutputHoldsTheClock)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    song->play();
    EXPECT_GT(waitForPosition(*song, 0), 0);
    device->stop();
    std::int64_t held = song->position();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(song->position(), held);
    device->start();
    EXPECT_GT(waitForPosition(*song, held), held);
}

// The song keeps its device: released first by its owner, the device lives until the song
// goes, and only then is SDL's audio driver shut down.
TEST_F(SongTest, SongHoldsItsDeviceUntilReleased)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    song->play();
    device = nullptr;
    EXPECT_NE(SDL_GetCurrentAudioDriver(), nullptr);
    EXPECT_GT(waitForPosition(*song, 0), 0) << "the device still plays the song";
    song = nullptr;
    EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
}

// The conversion rounds like the show always has: with no latency, whole-part positions land
// on whole beats; a 150 ms latency puts the start 0.4 beat early.
TEST(SongBeat, PositionsConvertToExactBeats)
{
    struct Case
    {
        double seconds;
        std::uint32_t latencyMs;
        float beat;
    } cases[] = {
        {72.0, 0, 192.0f},
        {150.0, 0, 400.0f},
        {270.0, 0, 720.0f},
        {0.0, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Song::beatAt(c.seconds, c.latencyMs, kBeatsPerMs), c.beat) << c.seconds << " s";
    EXPECT_FLOAT_EQ(Song::beatAt(0.0, 150, kBeatsPerMs), -0.4f);
    EXPECT_FLOAT_EQ(Song::beatAt(270.15, 150, kBeatsPerMs), 720.0f);
}
