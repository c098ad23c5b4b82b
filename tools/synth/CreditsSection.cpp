#include "Composition.h"
#include "ScoreWriter.h"

// Vondrel, beats 656-720: the calm ending under the credits. The minor turns to D major in golden
// light: glass pad, a slow bell tune and a soft echoing pluck, no drums; the last chord rings out.
namespace synth {

namespace {

const std::vector<Chord> kEvening = {
    Chord::parse("G2: D3 G3 B3 F#4"),
    Chord::parse("F#2: D3 F#3 A3 D4"),
    Chord::parse("E2: D3 G3 B3 E4"),
    Chord::parse("A2: D3 E3 A3 C#4"),
};
const std::vector<Chord> kHome = {
    Chord::parse("D2: D3 F#3 A3 E4"),
};

const std::vector<MelodyNote> kTune = {
    {0.0, 2.0, "B5"}, {2.0, 2.0, "A5"}, {4.0, 4.0, "F#5"},
    {8.0, 2.0, "A5"}, {10.0, 2.0, "F#5"}, {12.0, 4.0, "D5"},
    {16.0, 2.0, "G5"}, {18.0, 2.0, "F#5"}, {20.0, 4.0, "E5"},
    {24.0, 2.0, "E5"}, {26.0, 2.0, "C#5"}, {28.0, 4.0, "A4"},
    {32.0, 2.0, "B5"}, {34.0, 2.0, "A5"}, {36.0, 4.0, "F#5"},
    {40.0, 2.0, "A5"}, {42.0, 2.0, "B5"}, {44.0, 4.0, "D6"},
    {48.0, 2.0, "B5"}, {50.0, 2.0, "A5"}, {52.0, 4.0, "G5"},
    {56.0, 2.0, "F#5"}, {58.0, 2.0, "E5"}, {60.0, 4.0, "D5"},
};

} // namespace

void composeCredits(ScoreWriter& w)
{
    w.chords(Glass, 164, 176, kEvening, 2, 0.55f);
    w.chords(Glass, 176, 180, kHome, 4, 0.6f);
    w.chords(WarmPad, 164, 176, kEvening, 2, 0.5f);
    w.chords(WarmPad, 176, 180, kHome, 4, 0.55f);
    w.automation(WarmPad).level.jump(656.0, 0.7f);
    w.automation(WarmPad).brightness.jump(656.0, -1.0f);
    w.bassLine(Drone, 164, 176, kEvening, 2, "X" + std::string(31, '.'), 0.6f, 0, 8.0);
    w.note(Drone, 704.0, 16.0, static_cast<float>(pitch("D2")), 0.7f);
    w.melody(Bell, 656.0, kTune, 0.8f, -12);
    w.arpeggio(Arp, 166, 178, kEvening, 2, {0, -1, 2, -1, 3, -1, 2, -1, 4, -1, 2, -1, 3, -1, 1, -1}, 0.5, 0.7f);
    w.automation(Arp).level.jump(664.0, 1.0f).add(704.0, 1.0f).add(712.0, 0.0f);
    w.automation(Arp).brightness.jump(656.0, -1.0f);
    w.pattern(Shaker, 164, 172, "o.x.o.x.o.x.o.x.", 0.35f);
    w.automation(Shaker).level = Curve(1.0f).jump(656.0, 0.0f).add(660.0, 0.8f).add(684.0, 0.8f).add(688.0, 0.0f);
}

} // namespace synth
