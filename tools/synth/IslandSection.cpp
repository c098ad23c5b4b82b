#include "Composition.h"
#include "Motifs.h"
#include "ScoreWriter.h"

// WaterIsland, beats 192-400: warm and rhythmic in F major. A marimba ostinato over a light groove,
// shutter clicks on the three freeze-frame bursts, growth from 296 and the flowers' chorus from 320.
namespace synth {

namespace {

const std::vector<Chord> kIsland = {
    Chord::parse("F2: F3 A3 C4 E4"),
    Chord::parse("C2: E3 G3 C4 G4"),
    Chord::parse("D2: D3 F3 A3 C4"),
    Chord::parse("Bb1: F3 Bb3 D4 A4"),
};
const std::vector<Chord> kTurn = {
    Chord::parse("Bb1: F3 Bb3 D4 F4"),
    Chord::parse("A1: E3 A3 C#4 E4"),
};

// Three-three-two across the bar in sixteenths, chord tones over two octaves.
const std::vector<int> kOstinato = {4, -1, 2, 5, -1, 3, 6, -1, 4, -1, 2, 5, -1, 7, 5, 3};

// A burst of snapshots: a shutter click on each, a crash and a bell stab on the first.
void freezeBurst(ScoreWriter& w, double beat, int count, double spacing, const std::vector<int>& stab)
{
    w.note(Crash, beat, 1.0, 60.0f, 0.6f);
    w.chord(Bell, beat, 1.0, stab, 0.55f);
    for (int i = 0; i < count; ++i)
        w.note(Shutter, beat + i * spacing, 0.25, 60.0f, i == 0 ? 1.0f : 0.7f);
}

} // namespace

void composeIsland(ScoreWriter& w)
{
    // Bars 48-52: the island at morning, marimba, shaker and rim; the kick joins at 208.
    w.note(Crash, 192.0, 1.0, 60.0f, 0.7f);
    w.automation(Pad).level.jump(192.0, 0.0f);
    w.chords(WarmPad, 48, 96, kIsland, 1, 0.8f);
    w.automation(WarmPad).level = Curve(1.0f).add(192.0, 0.6f).add(224.0, 1.0f);
    w.automation(WarmPad).brightness =
        Curve(-0.5f).add(192.0, -0.5f).add(296.0, -0.5f).add(320.0, 0.4f).add(384.0, 0.4f).add(396.0, -1.5f);
    w.arpeggio(Marimba, 48, 96, kIsland, 1, kOstinato, 0.25, 0.8f, 12);
    w.pattern(Shaker, 48, 96, "oxXo", 0.8f);
    w.pattern(Rim, 48, 96, "...x..x....x..x.", 0.8f);
    w.bassLine(Bass, 48, 96, kIsland, 1, "X.....x...x.....", 0.8f, 0, 0.5);
    w.bassLine(Bass, 48, 96, kIsland, 1, "...x.........x..", 0.6f, 12, 0.25);
    w.automation(Bass).brightness = Curve(0.0f).jump(192.0, -0.6f);
    w.pattern(Kick, 48, 96, "X...X...X...X...", 0.85f);

    // The freeze-frame bursts: every half beat from 212 and 224, every quarter beat from 258.
    freezeBurst(w, 212.0, 8, 0.5, pitches("C6 F6 A6"));
    freezeBurst(w, 224.0, 11, 0.5, pitches("E6 G6 C7"));
    freezeBurst(w, 258.0, 9, 0.25, pitches("D6 F6 A6"));
    const std::vector<int> glissando = pitches("C5 E5 F5 A5 C6 E6 F6 A6 C7");
    for (std::size_t i = 0; i < glissando.size(); ++i)
        w.note(Bell, 258.0 + 0.25 * i, 0.5, static_cast<float>(glissando[i]), 0.4f);

    // Bars 56-71: claps, hats and the pluck while the ribbons run (to 284).
    w.pattern(Clap, 56, 96, "....x.......x...", 0.75f);
    w.pattern(ClosedHat, 56, 96, "..x...x...x...x.", 0.7f);
    w.arpeggio(Arp, 56, 71, kIsland, 1, {0, -1, 2, -1, 4, -1, 2, 3}, 0.5, 0.6f, 12);
    w.automation(Arp).level.jump(224.0, 0.7f);
    w.automation(Arp).brightness.add(224.0, -0.8f);
    w.melody(Bell, 256.0, kIslandHook, 0.6f);
    w.pattern(OpenHat, 64, 96, "......x.......x.", 0.6f);
    w.note(Crash, 284.0, 1.0, 60.0f, 0.4f);

    // Bars 74-80: pipes and grass grow, a rising sixteenth arp, then a short build to the flowers.
    w.arpeggio(Arp, 74, 80, kIsland, 1, {0, 1, 2, 3, 4, 5, 6, 7}, 0.25, 0.55f, 0);
    w.automation(Arp).brightness.add(296.0, -1.5f).add(320.0, 0.3f);
    w.note(Riser, 312.0, 8.0, 60.0f, 0.7f);
    w.pattern(Snare, 79, 80, "x.x.x.x.xxxxxxxx", 0.5f);

    // Bars 80-96: the flowers, the chorus with the lead.
    w.note(Crash, 320.0, 1.0, 60.0f, 0.9f);
    w.note(Impact, 320.0, 1.0, 60.0f, 0.5f);
    w.chords(Supersaw, 80, 96, kIsland, 1, 0.6f, 12);
    w.melody(Lead, 320.0, kIslandHook, 0.9f);
    w.melody(Lead, 352.0, kIslandHook, 0.9f);
    w.melody(Bell, 352.0, kIslandHook, 0.35f, 12);
    w.note(Crash, 336.0, 1.0, 60.0f, 0.7f);
    w.chord(Bell, 336.0, 1.0, pitches("F5 A5 C6 E6"), 0.5f);
    w.note(Crash, 352.0, 1.0, 60.0f, 0.8f);

    // Bars 96-100: the flowers fly off; the harmony turns to D minor and the machine wakes.
    w.note(Downlifter, 384.0, 8.0, 60.0f, 0.7f);
    w.chords(WarmPad, 96, 100, kTurn, 2, 0.8f);
    w.chords(Pad, 96, 100, kTurn, 2, 0.6f);
    w.automation(Pad).level.jump(384.0, 0.7f).add(400.0, 0.3f);
    w.bassLine(Bass, 96, 100, kTurn, 2, "X" + std::string(31, '.'), 0.7f, 0, 8.0);
    w.arpeggio(Marimba, 96, 98, kTurn, 2, kOstinato, 0.25, 0.6f, 12);
    w.automation(Marimba).level = Curve(1.0f).add(384.0, 1.0f).add(392.0, 0.0f);
    w.pattern(Shaker, 96, 100, "oxXo", 0.5f);
    w.note(Riser, 392.0, 8.0, 60.0f, 0.9f);
    w.note(ReverseCymbal, 396.0, 4.0, 60.0f, 0.8f);
    const std::vector<int> toms = pitches("D3 D3 A2 A2 F2 F2 D2 D2");
    for (int i = 0; i < 16; ++i)
        w.note(Tom, 396.0 + i * 0.25, 0.25, static_cast<float>(toms[i / 2]), 0.45f + 0.03f * i);
}

} // namespace synth
