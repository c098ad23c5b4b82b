#include "Composition.h"
#include "Motifs.h"
#include "math/XorShiftRandom.h"
#include "ScoreWriter.h"

// Space, beats 0-192: a slow wide opening that swells into the burst at 32, lifts through the title,
// logo and butterfly, breaks down and drops when the planet explodes at 160.
namespace synth {

namespace {

const std::vector<Chord> kIntro = {
    Chord::parse("D2: F3 A3 D4 E4"),
    Chord::parse("D2: F3 Bb3 D4 A4"),
};
const std::vector<Chord> kCycle = {
    Chord::parse("D2: F3 A3 D4 E4"),
    Chord::parse("Bb1: F3 Bb3 D4 F4"),
    Chord::parse("F2: F3 A3 C4 E4"),
    Chord::parse("C2: G3 C4 D4 E4"),
};
const std::vector<Chord> kButterfly = {
    Chord::parse("G2: G3 Bb3 D4 F4"),
    Chord::parse("A2: A3 C#4 E4 G4"),
};
const std::vector<Chord> kBreak = {
    Chord::parse("Bb1: F3 Bb3 D4 F4"),
    Chord::parse("A1: E3 A3 C#4 E4"),
};

// Three falling chord tones and a held step, once per chord of the cycle.
const std::vector<MelodyNote> kMotif = {
    {0.0, 1.5, "A5"}, {1.5, 1.5, "F5"}, {3.0, 1.0, "D5"}, {4.0, 4.0, "E5"},
    {8.0, 1.5, "F5"}, {9.5, 1.5, "D5"}, {11.0, 1.0, "Bb4"}, {12.0, 4.0, "C5"},
    {16.0, 1.5, "C6"}, {17.5, 1.5, "A5"}, {19.0, 1.0, "F5"}, {20.0, 4.0, "G5"},
    {24.0, 1.5, "G5"}, {25.5, 1.5, "E5"}, {27.0, 1.0, "C5"}, {28.0, 4.0, "D5"},
};


// Scattered high pings, thicker as the burst nears.
void stars(ScoreWriter& w, double from, double to, float densityFrom, float densityTo, std::uint32_t seed)
{
    const std::vector<int> notes = pitches("A5 C6 D6 E6 F6 A6 C7");
    XorShiftRandom random(seed);
    for (double beat = from; beat < to; beat += 0.5) {
        const float density = densityFrom + (densityTo - densityFrom) * static_cast<float>((beat - from) / (to - from));
        if (random.uniform() < density)
            w.note(Bell, beat, 0.5, static_cast<float>(notes[random.next() % notes.size()]), 0.25f + 0.3f * random.uniform());
    }
}

void accent(ScoreWriter& w, double beat, float strength)
{
    w.note(Crash, beat, 1.0, 60.0f, strength);
    w.note(Impact, beat, 1.0, 60.0f, strength);
    w.note(ReverseCymbal, beat - 4.0, 4.0, 60.0f, 0.7f * strength);
}

} // namespace

void composeSpace(ScoreWriter& w)
{
    // Intro, bars 0-8: a low boom marks the first beat, pad and drone swell out of it while the
    // spiral of the arp unwinds.
    w.note(Impact, 0.0, 1.0, 60.0f, 0.5f);
    w.chords(Pad, 0, 8, kIntro, 4, 0.9f);
    w.note(Drone, 0.0, 32.0, static_cast<float>(pitch("D2")), 0.9f);
    w.automation(Pad).level = Curve(0.0f).add(0.0, 0.0f).add(4.0, 1.0f);
    w.automation(Pad).brightness = Curve(-1.5f).add(0.0, -1.5f).add(31.0, 0.4f).jump(32.0, 0.0f);
    stars(w, 2.0, 32.0, 0.12f, 0.4f, 11);
    w.arpeggio(Arp, 4, 8, kIntro, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}, 0.5, 0.7f);
    w.automation(Arp).level = Curve(0.0f).add(16.0, 0.0f).add(30.0, 0.9f);
    w.automation(Arp).brightness = Curve(-2.0f).add(16.0, -2.0f).add(32.0, 0.0f);
    w.note(Riser, 16.0, 16.0, 60.0f, 0.8f);
    w.note(ReverseCymbal, 28.0, 4.0, 60.0f, 0.8f);

    // The burst at 32: the belt flies out and the spiral is sucked into the sun until 38.
    w.note(Impact, 32.0, 1.0, 60.0f, 1.0f);
    w.note(Crash, 32.0, 1.0, 60.0f, 1.0f);
    w.note(SoftKick, 32.0, 1.0, 60.0f, 1.0f);
    w.note(Downlifter, 32.0, 6.0, 60.0f, 0.8f);
    w.chords(Pad, 8, 24, kCycle, 2, 0.9f);
    w.bassLine(Bass, 8, 16, kCycle, 2, "X" + std::string(31, '.'), 0.55f, 0, 8.0);
    stars(w, 32.0, 64.0, 0.15f, 0.1f, 23);
    // From 38 the spiral sprays back out of the sun.
    w.arpeggio(Arp, 9, 24, kCycle, 2, {0, 2, 4, 6, 5, 3, 4, 1}, 0.25, 0.7f);
    w.automation(Arp).level.jump(32.0, 0.0f).add(38.0, 0.0f).add(44.0, 0.8f);
    w.automation(Arp).brightness.jump(38.0, -1.5f).add(64.0, -0.3f);

    // Bars 16-24: a pulse arrives as the cuboid flies in.
    w.pattern(SoftKick, 16, 36, "X...x...x...x...", 0.9f);
    w.pattern(Shaker, 16, 36, "..x...x...x...xo", 0.7f);
    w.bassLine(Bass, 16, 24, kCycle, 2, "..x...x...x...x.", 0.8f, 0, 0.4);
    w.note(Crash, 64.0, 1.0, 60.0f, 0.6f);

    // Title at 96, logo at 112: the motif on the bell, claps and hats join.
    accent(w, 96.0, 0.9f);
    w.chords(Pad, 24, 32, kCycle, 2, 1.0f);
    w.bassLine(Bass, 24, 32, kCycle, 2, "..x...x...x.x.x.", 0.9f, 0, 0.4);
    w.melody(Bell, 96.0, kMotif, 0.8f);
    w.pattern(Clap, 24, 36, "....x.......x...", 0.8f);
    w.pattern(ClosedHat, 24, 36, "x.o.x.o.x.o.x.oo", 0.6f);
    w.pattern(OpenHat, 28, 36, "..x...x...x...x.", 0.6f);
    w.arpeggio(Arp, 24, 32, kCycle, 2, {0, 2, 4, 6, 5, 3, 4, 1}, 0.25, 0.75f);
    w.automation(Arp).brightness.add(96.0, 0.0f);
    accent(w, 112.0, 0.8f);
    w.chord(Bell, 112.0, 2.0, pitches("D5 A5 E6"), 0.6f);

    // Butterfly at 128: wings beating as a tremolo of two notes a sixth apart.
    accent(w, 128.0, 0.9f);
    w.chords(Pad, 32, 36, kButterfly, 2, 1.0f);
    w.bassLine(Bass, 32, 36, kButterfly, 2, "..x...x...x.x.x.", 0.9f, 0, 0.4);
    w.arpeggio(Marimba, 32, 36, kButterfly, 2, {4, 6, 5, 7}, 0.25, 0.55f);
    w.automation(Arp).level.jump(128.0, 0.0f);

    // Bars 36-40: the break, a snare roll and a riser into the explosion.
    w.chords(Pad, 36, 40, kBreak, 2, 1.0f);
    w.bassLine(Bass, 36, 40, kBreak, 2, "X" + std::string(31, '.'), 0.6f, 0, 8.0);
    w.automation(Pad).brightness.add(144.0, -1.0f).add(159.0, 1.0f).jump(160.0, 0.3f);
    w.pattern(Snare, 36, 38, "x.......x.......", 0.5f);
    w.pattern(Snare, 38, 39, "x...x...x...x...", 0.6f);
    w.pattern(Snare, 39, 40, "x.x.x.x.x.xxxx..", 0.8f);
    w.note(Riser, 144.0, 15.5, 60.0f, 1.0f);
    w.note(ReverseCymbal, 156.0, 4.0, 60.0f, 0.8f);

    // The planet explodes at 160: the drop.
    w.note(Impact, 160.0, 1.0, 60.0f, 1.2f);
    w.note(Crash, 160.0, 1.0, 60.0f, 1.0f);
    w.note(Downlifter, 160.0, 8.0, 60.0f, 0.8f);
    w.pattern(Kick, 40, 47, "X...X...X...X...", 1.0f);
    w.pattern(Clap, 40, 47, "....X.......X...", 1.0f);
    w.pattern(ClosedHat, 40, 47, "x.o.x.o.x.o.x.ox", 0.8f);
    w.pattern(OpenHat, 40, 47, "..X...X...X...X.", 0.7f);
    w.chords(Supersaw, 40, 47, kMinorCycle, 1, 1.0f);
    w.chord(Supersaw, bar(47), 4.0, kMinorCycle[3].tones, 0.8f);
    w.automation(Pad).level.jump(160.0, 0.0f);
    w.bassLine(Bass, 40, 47, kMinorCycle, 1, ".xxx.xxx.xxx.xxx", 1.0f, 0, 0.22);
    w.arpeggio(Arp, 40, 47, kMinorCycle, 1, {0, 2, 4, 6, 5, 3, 4, 1}, 0.25, 0.8f);
    w.automation(Arp).level.jump(160.0, 0.8f);
    w.melody(Lead, 160.0, kHook, 1.0f);

    // Bar 47: glow ends at 188, a tom fill carries over into the island.
    const std::vector<int> toms = pitches("A3 A3 F3 F3 D3 D3 A2 A2 F3 D3 A2 F2 D3 A2 F2 D2");
    for (int i = 0; i < 16; ++i)
        w.note(Tom, 188.0 + i * 0.25, 0.25, static_cast<float>(toms[i]), 0.5f + 0.03f * i);
    w.note(ReverseCymbal, 188.0, 4.0, 60.0f, 0.9f);
}

} // namespace synth
