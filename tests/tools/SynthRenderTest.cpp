#include "Composition.h"
#include "Renderer.h"
#include "Soundtrack.h"

#include "Mp3Decoder.h"
#include "Song.h"
#include "SoundDevice.h"

#include "demo/AudioTesting.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace synth;

namespace {

// One track of the given kind with one note per entry of `beats`.
Score singleTrackScore(VoiceKind kind, const std::vector<double>& beats, double endBeat)
{
    Score score;
    TrackSetup setup;
    setup.name = "solo";
    setup.kind = kind;
    score.tracks.push_back(setup);
    score.automation.emplace_back();
    for (double beat : beats)
        score.events.push_back({beat, 1.0, 0, 60.0f, 1.0f});
    score.endBeat = endBeat;
    return score;
}

double rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / std::max<std::size_t>(1, samples.size()));
}

} // namespace

TEST(SynthTiming, BeatsMapToTheSampleGrid)
{
    struct Case
    {
        double beat;
        long long frame;
    };
    // 160 BPM at 44.1 kHz is 16537.5 samples a beat: odd beats fall between samples and start on the next.
    const Case cases[] = {{0.0, 0},         {1.0, 16538},     {2.0, 33075},      {4.0, 66150},     {192.0, 3175200},
                          {400.0, 6615000}, {528.0, 8731800}, {656.0, 10848600}, {720.0, 11907000}};
    for (const Case& c : cases)
        EXPECT_EQ(beatToFrame(c.beat), c.frame) << "beat " << c.beat;
    const double sectionSeconds[] = {0.0, 72.0, 150.0, 198.0, 246.0, 270.0};
    for (std::size_t i = 0; i < kSectionBeats.size(); ++i)
        EXPECT_DOUBLE_EQ(beatToSeconds(kSectionBeats[i]), sectionSeconds[i]);
}

TEST(SynthScore, ComposedScoreIsPlayableAndCoversTheShow)
{
    const Score score = compose();
    ASSERT_EQ(score.tracks.size(), static_cast<std::size_t>(TrackCount));
    ASSERT_EQ(score.automation.size(), score.tracks.size());
    ASSERT_FALSE(score.events.empty());
    for (std::size_t i = 0; i < score.events.size(); ++i) {
        const NoteEvent& e = score.events[i];
        EXPECT_GE(e.beat, 0.0) << "event " << i;
        EXPECT_LE(e.beat + e.length, kSectionBeats.back()) << "event " << i << " sounds past the show's end";
        EXPECT_GT(e.length, 0.0) << "event " << i;
        EXPECT_TRUE(e.track >= 0 && e.track < TrackCount) << "event " << i;
        if (i > 0) {
            EXPECT_LE(score.events[i - 1].beat, e.beat) << "events out of order at " << i;
        }
    }
    // The show quits at beat 720, so the music must last at least that long.
    EXPECT_GE(Renderer(score).totalFrames(), 270LL * kSampleRate);
    for (double beat : kSectionBeats)
        EXPECT_EQ(std::fmod(beat, kBeatsPerBar), 0.0) << "section change off the bar line at " << beat;
}

// The renderer must place every hit on its own sample: a kick on beat 1 (between samples 16537 and
// 16538) sounds from 16538 on and not a sample earlier.
TEST(SynthRender, HitsStartOnTheirFrame)
{
    const std::vector<double> beats = {1.0, 11.0, 20.0};
    const Score score = singleTrackScore(VoiceKind::Kick, beats, 28.0);
    Renderer renderer(score);
    std::vector<float> samples(2 * renderer.totalFrames());
    renderer.render(samples.data(), renderer.totalFrames());
    for (double beat : beats) {
        const long long frame = beatToFrame(beat);
        EXPECT_EQ(samples[2 * (frame - 1)], 0.0f) << "sound before the kick on beat " << beat;
        float onset = 0.0f;
        for (long long i = frame; i < frame + 4; ++i)
            onset = std::max(onset, std::fabs(samples[2 * i]));
        EXPECT_GT(onset, 0.01f) << "no sound in the first frames of the kick on beat " << beat;
    }
}

// Every kind of voice must fall silent and leave its track: a voice that never ends would pile up.
TEST(SynthRender, EveryVoiceEnds)
{
    const VoiceKind kinds[] = {VoiceKind::Synth, VoiceKind::Kick,   VoiceKind::Snare, VoiceKind::Clap,
                               VoiceKind::Metal, VoiceKind::Impact, VoiceKind::Sweep, VoiceKind::Shutter};
    for (VoiceKind kind : kinds) {
        const Score score = singleTrackScore(kind, {0.0, 0.5}, 48.0);
        Renderer renderer(score);
        std::vector<float> samples(2 * 4096);
        renderer.render(samples.data(), 4096);
        EXPECT_GT(renderer.track(0).voiceCount(), 0u) << "kind " << int(kind);
        while (renderer.position() < renderer.totalFrames())
            renderer.render(samples.data(), 4096);
        EXPECT_EQ(renderer.track(0).voiceCount(), 0u) << "kind " << int(kind) << " still sounds after 18 s";
    }
}

TEST(SynthRender, SameScoreGivesSameSamplesAndBytes)
{
    const Score score = compose();
    const Soundtrack first = renderSoundtrack(score, 12.0);
    const Soundtrack second = renderSoundtrack(score, 12.0);
    ASSERT_EQ(first.frames(), static_cast<std::size_t>(beatToFrame(12.0)));
    EXPECT_GT(rms(first.samples), 0.01) << "the opening should not be silent";
    EXPECT_TRUE(first.samples == second.samples) << "two renders of one score differ";

    TempDir dir;
    ASSERT_TRUE(writeMp3(first, dir.file("a.mp3")));
    ASSERT_TRUE(writeMp3(second, dir.file("b.mp3")));
    std::ifstream fileA(dir.file("a.mp3"), std::ios::binary), fileB(dir.file("b.mp3"), std::ios::binary);
    const std::string bytesA{std::istreambuf_iterator<char>(fileA), {}};
    const std::string bytesB{std::istreambuf_iterator<char>(fileB), {}};
    EXPECT_FALSE(bytesA.empty());
    EXPECT_TRUE(bytesA == bytesB) << "two encodes of the same samples differ";
}

// A short excerpt through the encoder and back through the program's own song loader: the same
// number of frames, in place (an encoder delay left in would shift every beat by 25 ms and wreck
// the match with what was rendered).
TEST(SynthRender, ShortRenderOpensAsASongOfTheExpectedLength)
{
    const Soundtrack soundtrack = renderSoundtrack(compose(), 8.0);
    TempDir dir;
    const std::string path = dir.file("excerpt.mp3");
    ASSERT_TRUE(writeMp3(soundtrack, path));

    ScopedAudioDriver driver("dummy");
    RefPtr<SoundDevice> device(new SoundDevice);
    ASSERT_TRUE(device->initiate());
    RefPtr<Song> song = Song::createFromFile(path, device.get());
    ASSERT_TRUE(song);
    EXPECT_EQ(song->length(), 132300 * SoundDevice::kBytesPerFrame) << "8 beats at 160 BPM are 3 s";
    EXPECT_DOUBLE_EQ(song->lengthSeconds(), 3.0);
    song->setTempo(160);
    EXPECT_FLOAT_EQ(Song::beatAt(song->lengthSeconds(), 0, song->beatsPerMs()), 8.0f);

    std::vector<std::int16_t> decoded;
    std::string reason;
    ASSERT_TRUE(Mp3Decoder::decodeFile(path, decoded, reason)) << reason;
    ASSERT_EQ(decoded.size(), soundtrack.samples.size());
    double signal = 0.0, error = 0.0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        signal += double(soundtrack.samples[i]) * soundtrack.samples[i];
        const double d = decoded[i] / 32768.0 - soundtrack.samples[i];
        error += d * d;
    }
    EXPECT_LT(10.0 * std::log10(error / signal), -15.0) << "decoded audio does not line up with what was rendered";
}
