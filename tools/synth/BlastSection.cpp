#include "Composition.h"
#include "Motifs.h"
#include "math/XorShiftRandom.h"
#include "ScoreWriter.h"

// ChargeAndBlast, beats 528-656: the most intense section. The laser charges over a driving
// four-to-the-floor until the blast at 576; the metaballs bubble on an acid line through the drop.
namespace synth {

namespace {

const std::vector<Chord> kCharge = {
    Chord::parse("D2: A3 D4 F4 A4"),
    Chord::parse("Bb1: Bb3 D4 F4 Bb4"),
    Chord::parse("F2: A3 C4 F4 A4"),
    Chord::parse("C2: G3 C4 E4 G4"),
};

// The laser: long notes climbing on the top of each chord, a bar each.
const char* const kCharging = "A4 Bb4 C5 E5 F5 F5 A5 G5 A5 Bb5 C6";

// Bubbles: chord tones at random octaves and strengths, fixed by the seed.
void bubbles(ScoreWriter& w, int fromBar, int toBar, std::uint32_t seed)
{
    XorShiftRandom random(seed);
    for (int s = 0; s < (toBar - fromBar) * 16; ++s) {
        const double beat = bar(fromBar) + s * 0.25;
        const Chord& chord = kMinorCycle[(s / 16) % kMinorCycle.size()];
        if (random.uniform() < 0.18f)
            continue;
        const int tone =
            chord.tones[random.next() % chord.tones.size()] - 12 + 12 * static_cast<int>(random.next() % 2);
        w.note(Acid, beat, 0.22, static_cast<float>(tone), 0.5f + 0.5f * random.uniform());
    }
}

} // namespace

void composeBlast(ScoreWriter& w)
{
    // Bars 132-144: the charge.
    w.note(Crash, 528.0, 1.0, 60.0f, 1.0f);
    w.note(Impact, 528.0, 1.0, 60.0f, 0.8f);
    w.pattern(Kick, 132, 143, "X...X...X...X...", 1.0f);
    w.pattern(Kick, 143, 144, "X...X...X...X.X.", 1.0f);
    w.pattern(Clap, 132, 142, "....X.......X...", 0.9f);
    w.pattern(ClosedHat, 132, 144, "x.o.x.o.x.o.x.ox", 0.85f);
    w.pattern(OpenHat, 132, 144, "..X...X...X...X.", 0.7f);
    w.bassLine(Bass, 132, 144, kCharge, 1, ".xxx.xxx.xxx.xxx", 1.0f, 0, 0.22);
    w.automation(Bass).brightness.jump(528.0, 0.0f);
    w.chords(Pad, 132, 144, kCharge, 1, 0.9f);
    w.automation(Pad).level.jump(528.0, 0.8f);
    w.automation(Pad).brightness.jump(528.0, -0.3f).add(575.0, 0.8f);
    w.arpeggio(Acid, 132, 144, kCharge, 1, {0, 0, 2, 0, 4, 0, 3, 1}, 0.25, 0.8f, -12);
    w.automation(Acid).brightness = Curve(-1.5f).add(528.0, -1.5f).add(575.0, 1.0f);
    const std::vector<int> laser = pitches(kCharging);
    for (std::size_t i = 0; i < laser.size(); ++i)
        w.note(Lead, 528.0 + 4.0 * i, 4.0, static_cast<float>(laser[i]), 0.85f);
    w.note(Lead, 572.0, 3.5, static_cast<float>(pitch("D6")), 0.9f);
    w.automation(Lead).brightness.jump(528.0, 0.2f);
    // 560-570: the balls fly to the machine's body.
    w.note(Riser, 560.0, 15.5, 60.0f, 1.0f);
    w.pattern(Snare, 142, 143, "x...x...x...x...", 0.7f);
    w.pattern(Snare, 143, 144, "x.x.x.x.xxxxxx..", 0.9f);
    w.note(ReverseCymbal, 572.0, 4.0, 60.0f, 1.0f);

    // Beat 576: the blast, then the metaballs until 640.
    w.note(Impact, 576.0, 1.0, 60.0f, 1.1f);
    w.note(Crash, 576.0, 1.0, 60.0f, 1.0f);
    w.note(Downlifter, 576.0, 8.0, 60.0f, 0.9f);
    for (double beat : {592.0, 608.0, 624.0})
        w.note(Crash, beat, 1.0, 60.0f, 0.8f);
    w.pattern(Kick, 144, 162, "X...X...X...X...", 1.0f);
    w.pattern(Clap, 144, 162, "....X.......X...", 1.0f);
    w.pattern(ClosedHat, 144, 162, "x.o.x.o.x.o.x.ox", 0.85f);
    w.pattern(OpenHat, 144, 162, "..X...X...X...X.", 0.75f);
    w.pattern(Ride, 152, 160, "X.x.X.x.X.x.X.x.", 0.8f);
    w.bassLine(Bass, 144, 162, kMinorCycle, 1, ".xxx.xxx.xxx.xxx", 1.0f, 0, 0.22);
    w.chords(Supersaw, 144, 163, kMinorCycle, 1, 1.0f);
    w.automation(Supersaw).level = Curve(1.0f).add(648.0, 1.0f).add(656.0, 0.2f);
    w.chords(Pad, 144, 164, kMinorCycle, 1, 0.7f);
    w.automation(Pad).level.jump(576.0, 0.6f);
    w.automation(Pad).brightness.jump(576.0, 0.0f);
    bubbles(w, 144, 160, 576);
    w.automation(Acid).brightness.jump(576.0, 0.2f);
    for (double beat = 576.0; beat < 640.0; beat += 16.0)
        w.automation(Acid).brightness.add(beat + 15.0, 1.2f).jump(beat + 16.0, 0.2f);
    w.melody(Lead, 576.0, kHook, 1.0f);
    w.melody(Lead, 608.0, kHook, 1.0f);
    w.melody(Glass, 608.0, kHook, 0.5f, 12);
    w.arpeggio(Arp, 144, 162, kMinorCycle, 1, {0, 2, 4, 6, 5, 3, 4, 1}, 0.25, 0.7f);
    w.automation(Arp).level.jump(576.0, 0.7f);
    w.automation(Arp).brightness.jump(576.0, 0.3f);

    // Bars 160-164: the last push, then everything falls away into the evening.
    w.note(Crash, 640.0, 1.0, 60.0f, 1.0f);
    w.pattern(Snare, 162, 163, "x.x.x.x.xxxxxxxx", 0.8f);
    w.note(Riser, 644.0, 8.0, 60.0f, 0.8f);
    w.automation(Pad).level.add(648.0, 0.6f).add(656.0, 0.2f);
    w.note(ReverseCymbal, 652.0, 4.0, 60.0f, 0.7f);
    w.automation(Arp).level.add(648.0, 0.7f).add(652.0, 0.0f);
}

} // namespace synth
