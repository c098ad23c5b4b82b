#pragma once

#include "Score.h"

#include <string>
#include <vector>

namespace synth {

// MIDI note number of a name such as "C4", "F#3" or "Bb2" (C4 = 60).
int pitch(const std::string& name);
// Note numbers of a space-separated list of names.
std::vector<int> pitches(const std::string& names);

// A harmony for one stretch of the music: the bass note and the chord's tones.
struct Chord
{
    int bass;
    std::vector<int> tones;

    // "D2: D3 F3 A3 E4"
    static Chord parse(const std::string& text);
};

// A melody step: when (beats from the phrase start), how long and which note.
struct MelodyNote
{
    double beat;
    double length;
    const char* note;
};

// Composes into a score: tracks, notes, drum patterns. Bars are four beats from beat 0.
class ScoreWriter
{
public:
    explicit ScoreWriter(Score& score) : m_score(score) {}

    int addTrack(const TrackSetup& setup);
    TrackAutomation& automation(int track) { return m_score.automation[track]; }
    Score& score() { return m_score; }

    void note(int track, double beat, double length, float note, float velocity = 1.0f);
    void chord(int track, double beat, double length, const std::vector<int>& notes, float velocity = 1.0f);
    void melody(int track, double beat, const std::vector<MelodyNote>& notes, float velocity = 1.0f,
        int transpose = 0);

    // Steps of a sixteenth; the string repeats from `fromBar` up to `toBar`. 'X' accent, 'x' normal,
    // 'o' soft, '.' rest. Each step lasts one sixteenth unless `length` is given.
    void pattern(int track, int fromBar, int toBar, const std::string& steps, float velocity = 1.0f,
        float note = 60.0f, double length = 0.25);

    // Each chord of the list for `barsPerChord` bars, cycling from `fromBar` up to `toBar`.
    // `length` 0 holds each chord for its full span.
    void chords(int track, int fromBar, int toBar, const std::vector<Chord>& progression, int barsPerChord,
        float velocity = 1.0f, int transpose = 0, double length = 0.0);
    // The pattern of `pattern` played on the bass note of whichever chord sounds at each step.
    void bassLine(int track, int fromBar, int toBar, const std::vector<Chord>& progression, int barsPerChord,
        const std::string& steps, float velocity = 1.0f, int transpose = 0, double length = 0.25);
    // Walks through chord tones every `stepBeats`: index i of `order` plays tone i mod n, i / n
    // octaves up, of the chord sounding at that step; a negative index rests.
    void arpeggio(int track, int fromBar, int toBar, const std::vector<Chord>& progression, int barsPerChord,
        const std::vector<int>& order, double stepBeats, float velocity = 1.0f, int transpose = 0);

    // Sorts the notes by beat (keeping the writing order on ties) and sets the end of the render.
    void finish(double endBeat);

private:
    static const Chord& chordAt(const std::vector<Chord>& progression, int barsPerChord, int fromBar, double beat);

    Score& m_score;
};

inline double bar(double number)
{
    return number * kBeatsPerBar;
}

} // namespace synth
