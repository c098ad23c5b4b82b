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

TEST_F(SongTest, BeatStartsNegativeByTheLatencyAndFollowsTheBlocksPlayed)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    song->setTempo(160);
    ASSERT_GT(device->latency(), 0);

    // The output held: the test hands the blocks over itself, at times of its choosing.
    device->stop();
    song->play();
    EXPECT_TRUE(song->isPlaying());
    const Song::TimePoint start = std::chrono::steady_clock::now();
    EXPECT_EQ(song->position(start + std::chrono::hours(1)), 0) << "nothing handed over, nothing played";
    const float first = song->currentBeat(start);
    EXPECT_EQ(first, Song::beatAt(0.0, song->latencyMs(), kBeatsPerMs));
    EXPECT_LT(first, 0.0f);
    EXPECT_NEAR(first, -device->latency() * kBeatsPerMs, 1e-6);

    // One block of 1024 frames (23.2 ms) plays at the device's rate from the moment it is taken,
    // and the clock never runs past it.
    auto ms = [&](double milliseconds) {
        return start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double, std::milli>(milliseconds));
    };
    std::vector<std::int16_t> block(2 * 1024);
    song->renderAt(block.data(), 1024, start);
    struct Case
    {
        double ms;
        std::int64_t frames;
    } cases[] = {{0.0, 0}, {10.0, 441}, {23.0, 1014}, {23.3, 1024}, {500.0, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(song->position(ms(c.ms)), c.frames * 4) << "at " << c.ms << " ms";

    // Blocks taken every 25 ms (a device a little late): the clock never goes back, never runs
    // ahead of real time by more than the block in hand, and lands on what was handed over.
    std::int64_t last = 0;
    float lastBeat = first;
    for (int b = 1; b <= 12; ++b) {
        song->renderAt(block.data(), 1024, ms(25.0 * b));
        for (double t = 25.0 * b; t < 25.0 * (b + 1); t += 0.5) {
            std::int64_t position = song->position(ms(t));
            float beat = song->currentBeat(ms(t));
            ASSERT_GE(position, last) << t << " ms";
            ASSERT_GE(beat, lastBeat) << t << " ms";
            ASSERT_EQ(position % 4, 0);
            ASSERT_LE(Song::bytesToSeconds(position), t / 1000.0 + 1024.0 / 44100.0) << t << " ms";
            last = position;
            lastBeat = beat;
        }
    }
    EXPECT_EQ(last, 13 * 1024 * 4);
    EXPECT_EQ(lastBeat, Song::beatAt(13 * 1024 / 44100.0, song->latencyMs(), kBeatsPerMs));

    // On the device's own thread the clock gets going: a quarter of a second of music is a beat
    // past the start.
    song->play();
    device->start();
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
    const Song::TimePoint now = std::chrono::steady_clock::now();
    std::vector<std::int16_t> block(2 * 1000, 7);
    song->renderAt(block.data(), 1000, now);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t s) { return s == 0; }))
        << "a song that is not playing renders silence";

    song->playFromBeat(4.0f); // 1.5 s at 160 BPM
    std::int64_t start = song->position(now) / 4;
    EXPECT_NEAR(Song::bytesToSeconds(song->position(now)), 1.5, 1.0 / 44100);
    EXPECT_NEAR(song->currentBeat(now), 4.0f, 1e-4);
    song->renderAt(block.data(), 1000, now);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), decoded.begin() + start * 2));

    // The rest of the song, then past its end: silence, and the clock keeps counting.
    const std::int64_t remaining = m_tone.frames - start - 1000;
    std::vector<std::int16_t> tail(size_t(2 * remaining), 7);
    song->renderAt(tail.data(), int(remaining), now);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), decoded.begin() + (start + 1000) * 2));
    std::fill(block.begin(), block.end(), 7);
    song->renderAt(block.data(), 1000, now);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t s) { return s == 0; }));
    // The block just taken has not played at the moment it was taken; once its time has
    // passed, all of it has.
    EXPECT_EQ(song->position(now), m_tone.frames * 4);
    EXPECT_EQ(song->position(now + std::chrono::milliseconds(40)), (m_tone.frames + 1000) * 4);

    song->play();
    EXPECT_EQ(song->position(now), 0);
}

TEST_F(SongTest, StoppedOutputHoldsTheClock)
{
    RefPtr<SoundDevice> device = startedDevice();
    RefPtr<Song> song = Song::createFromFile(m_path, device.get());
    ASSERT_TRUE(song);
    song->play();
    EXPECT_GT(waitForPosition(*song, 0), 0);
    device->stop();
    const Song::TimePoint stopped = std::chrono::steady_clock::now();
    std::int64_t held = song->position(stopped);
    EXPECT_EQ(song->position(stopped + std::chrono::seconds(10)), held);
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
