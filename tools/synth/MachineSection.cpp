#include "Composition.h"
#include "Motifs.h"
#include "ScoreWriter.h"

// Awakening, beats 400-528: heavy and mechanical in D minor. A half-time stomp for the walking
// machine, a driven sixteenth bass, metal clanks; a bell ping for each greeting until 464.
namespace synth {

namespace {

const std::vector<Chord> kStomp = {
    Chord::parse("D2: D3 F3 A3"),
    Chord::parse("D2: D3 F3 A3"),
    Chord::parse("Eb2: Eb3 G3 Bb3"),
    Chord::parse("D2: D3 F3 A3"),
};

// One ping per greeting, each flying in over a bar.
const char* const kGreetings = "A5 F5 D6 C6 A5 G5 F5 E5 A5 F5 D6 E6 F6 E6 D6 C#6";

} // namespace

void composeMachine(ScoreWriter& w)
{
    // Bars 100-116: the machine wakes; the bass opens up over the first four bars.
    w.note(Impact, 400.0, 1.0, 60.0f, 1.0f);
    w.note(Crash, 400.0, 1.0, 60.0f, 0.9f);
    w.pattern(Kick, 100, 128, "X.....X...X.....", 1.0f);
    w.pattern(Snare, 102, 128, "........X.......", 0.9f);
    w.pattern(Clap, 102, 128, "........x.......", 0.6f);
    w.bassLine(MachineBass, 100, 116, kStomp, 1, ".xx.xX.x.xx.xXxx", 0.9f, 0, 0.2);
    w.automation(MachineBass).brightness = Curve(-2.0f).add(400.0, -2.0f).add(416.0, 0.0f);
    w.pattern(Clank, 100, 128, "..x...x.x.x...x.", 0.8f, 74.0f);
    w.pattern(Clank, 104, 128, "......x.......x.", 0.6f, 81.0f);
    w.pattern(ClosedHat, 104, 128, "xoxoXoxoxoxoXoxo", 0.8f);
    w.chords(Pad, 100, 116, kStomp, 1, 0.7f);
    w.automation(Pad).level.jump(400.0, 0.5f);
    w.automation(Pad).brightness.jump(400.0, -1.2f);
    w.automation(Arp).level.jump(400.0, 0.0f);
    const std::vector<int> greetings = pitches(kGreetings);
    for (std::size_t i = 0; i < greetings.size(); ++i)
        w.note(Bell, 400.0 + 4.0 * i, 2.0, static_cast<float>(greetings[i]), 0.5f);

    // Bar 116: the greetings are complete; the harmony moves and the lead states the hook low.
    w.note(Impact, 464.0, 1.0, 60.0f, 0.8f);
    w.note(Crash, 464.0, 1.0, 60.0f, 0.9f);
    w.bassLine(MachineBass, 116, 128, kMinorCycle, 1, ".xx.xX.x.xx.xXxx", 1.0f, 0, 0.2);
    w.chords(Pad, 116, 132, kMinorCycle, 1, 0.8f, -12);
    w.automation(Pad).level.add(464.0, 0.8f);
    w.pattern(Ride, 116, 128, "x.x.x.x.x.x.x.x.", 0.8f);
    w.melody(Lead, 480.0, kHook, 0.9f, -12);
    w.automation(Lead).brightness = Curve(0.0f).jump(480.0, -0.3f);

    // Bars 128-132: the build into the charge.
    w.pattern(Kick, 128, 131, "X...X...X...X...", 1.0f);
    w.bassLine(MachineBass, 128, 132, kMinorCycle, 1, "xxxxxxxxxxxxxxxx", 0.9f, 0, 0.2);
    w.automation(MachineBass).brightness.add(512.0, 0.0f).add(527.0, 1.2f);
    w.pattern(Snare, 128, 130, "x.......x.......", 0.6f);
    w.pattern(Snare, 130, 131, "x...x...x...x...", 0.7f);
    w.pattern(Snare, 131, 132, "x.x.x.x.xxxxxx..", 0.9f);
    w.note(Riser, 512.0, 15.5, 60.0f, 1.0f);
    w.note(ReverseCymbal, 524.0, 4.0, 60.0f, 0.9f);
}

} // namespace synth
