#include "AudioTesting.h"

#include "FixedStepBeatSource.h"
#include "Song.h"
#include "SongBeatSource.h"
#include "SoundDevice.h"

#include <gtest/gtest.h>

TEST(FixedStepBeatSource, FramesSitOnBeatsWorkedOutFromTheirIndex)
{
    struct Case
    {
        int fps;
        std::int64_t frame;
        float beat;
    } cases[] = {
        {30, 0, 0.0f},
        {30, 1, 0.08888889f},
        {30, 8100, 720.0f},
        {60, 3, 0.13333334f},
        {24, 2160, 240.0f},
        {25, 6750, 720.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedStepBeatSource::beatAtFrame(c.frame, c.fps, 160), c.beat) << c.fps << " fps, frame " << c.frame;
    EXPECT_EQ(FixedStepBeatSource::beatAtFrame(1, 30, 160), static_cast<float>(160.0 / 1800.0));
}

// Stepping frame by frame to the end lands exactly on beat 720, where summing float steps
// of 0.0888... would have drifted.
TEST(FixedStepBeatSource, StepsOnePerUpdateWithoutDrift)
{
    FixedStepBeatSource clock(30);
    EXPECT_EQ(clock.currentBeat(), 0.0f);
    clock.update();
    EXPECT_EQ(clock.frame(), 1);
    EXPECT_EQ(clock.currentBeat(), 0.08888889f);
    float summed = clock.currentBeat();
    for (int i = 1; i < 8100; ++i) {
        clock.update();
        summed += 0.08888889f;
    }
    EXPECT_EQ(clock.frame(), 8100);
    EXPECT_EQ(clock.currentBeat(), 720.0f);
    EXPECT_NE(summed, 720.0f) << "the sum does drift, which is why the index is used";

    clock.setFrame(4050);
    EXPECT_EQ(clock.currentBeat(), 360.0f);
}

TEST(FixedStepBeatSource, FirstFrameAtOrAfterABeat)
{
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(-2.0f, 30, 160), 0);
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(0.0f, 30, 160), 0);
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(720.0f, 30, 160), 8100);
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(0.05f, 30, 160), 1);
    for (int fps : {24, 30, 60}) {
        for (float beat = 0.01f; beat < 720.0f; beat += 3.7f) {
            std::int64_t frame = FixedStepBeatSource::firstFrameAtOrAfter(beat, fps, 160);
            ASSERT_GE(FixedStepBeatSource::beatAtFrame(frame, fps, 160), beat) << fps << " fps, beat " << beat;
            ASSERT_LT(FixedStepBeatSource::beatAtFrame(frame - 1, fps, 160), beat) << fps << " fps, beat " << beat;
        }
    }
}

// A capture's grid starts at its start beat: frame n is the same beat in any run of it, and the
// first frame at or past a beat is found on that grid.
TEST(FixedStepBeatSource, GridFromAStartBeat)
{
    FixedStepBeatSource clock(10, 160, 718.0);
    EXPECT_EQ(clock.currentBeat(), 718.0f);
    clock.setFrame(3);
    EXPECT_EQ(clock.currentBeat(), static_cast<float>(718.0 + 3 * 160.0 / 600.0));
    EXPECT_EQ(FixedStepBeatSource::beatAtFrame(3, 10, 160, 718.0), clock.currentBeat());
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(700.0f, 10, 160, 718.0), 0);
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(720.0f, 10, 160, 718.0), 8) << "719.87 is the last before 720";
    EXPECT_EQ(FixedStepBeatSource::firstFrameAtOrAfter(720.0f, 30, 160, 192.0), 5940);
}

TEST(SongBeatSource, ReadsTheSongsBeat)
{
    TempDir dir;
    Mp3Tone tone;
    std::string path = writeTone(dir, "song.mp3", tone);
    RefPtr<SoundDevice> device(new SoundDevice);
    RefPtr<Song> song = Song::createFromFile(path, device.get());
    ASSERT_TRUE(song);
    song->setTempo(160);
    song->playFromSeconds(0.75);
    RefPtr<BeatSource> clock(new SongBeatSource(song.get()));
    // Without a running device the position holds, so the beat is the song's, exactly.
    EXPECT_EQ(clock->currentBeat(), 2.0f);
    EXPECT_EQ(clock->currentBeat(), song->currentBeat());
    clock->update();
    EXPECT_EQ(clock->currentBeat(), 2.0f);
}
