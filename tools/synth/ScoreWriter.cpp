/*
 * Turns note names, step strings and chord lists into timed note events in a score. The pattern
 * and harmony methods work out a beat, a pitch and a velocity for each step and hand them to
 * note(), which appends the event. Methods that follow a progression ask chordAt() which chord
 * sounds at a beat. Tracks must be added before notes refer to them, and finish() comes last
 * because events are appended in writing order, not in time order.
 */
#include "ScoreWriter.h"

#include "core/Assert.h"

#include <algorithm>
#include <sstream>

namespace synth {

namespace {
constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
}

// Octaves change at C, so A and B carry the highest semitones. "Bb2" gives 11 - 1 = 10, then 12 *
// 3 + 10 = 46. The number may be negative: "C-1" is 0.
int pitch(const std::string& name)
{
    ASSERT(name.size() >= 2 && name[0] >= 'A' && name[0] <= 'G');
    int semitone = kSemitoneOfLetter[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    ASSERT(at < name.size());
    const int octave = std::stoi(name.substr(at));
    return 12 * (octave + 1) + semitone;
}

std::vector<int> pitches(const std::string& names)
{
    std::vector<int> result;
    std::istringstream in(names);
    // Extraction skips whitespace, so the space after a chord's colon does no harm.
    for (std::string name; in >> name;)
        result.push_back(pitch(name));
    return result;
}

Chord Chord::parse(const std::string& text)
{
    // The bass name must start the text, because pitch() accepts no leading space.
    const std::size_t colon = text.find(':');
    ASSERT(colon != std::string::npos);
    return {pitch(text.substr(0, colon)), pitches(text.substr(colon + 1))};
}

int ScoreWriter::addTrack(const TrackSetup& setup)
{
    m_score.tracks.push_back(setup);
    // Automation grows in step with the tracks, so the returned index fits both lists.
    m_score.automation.emplace_back();
    return static_cast<int>(m_score.tracks.size()) - 1;
}

void ScoreWriter::note(int track, double beat, double length, float note, float velocity)
{
    ASSERT(track >= 0 && track < static_cast<int>(m_score.tracks.size()));
    m_score.events.push_back({beat, length, track, note, velocity});
}

void ScoreWriter::chord(int track, double beat, double length, const std::vector<int>& notes, float velocity)
{
    for (int n : notes)
        note(track, beat, length, static_cast<float>(n), velocity);
}

void ScoreWriter::melody(int track, double beat, const std::vector<MelodyNote>& notes, float velocity, int transpose)
{
    for (const MelodyNote& m : notes)
        note(track, beat + m.beat, m.length, static_cast<float>(pitch(m.note) + transpose), velocity);
}

void ScoreWriter::pattern(int track, int fromBar, int toBar, const std::string& steps, float velocity, float note,
    double length)
{
    ASSERT(!steps.empty());
    // Sixteen steps a bar, each a quarter of a beat; an empty or reversed bar range writes
    // nothing.
    const int stepsTotal = (toBar - fromBar) * 16;
    for (int s = 0; s < stepsTotal; ++s) {
        const char c = steps[s % steps.size()];
        float level;
        switch (c) {
        case 'X':
            level = 1.0f;
            break;
        case 'x':
            level = 0.75f;
            break;
        case 'o':
            level = 0.45f;
            break;
        default:
            // Moves on to the next step of the loop, so any other character takes up its time
            // silently.
            continue;
        }
        this->note(track, bar(fromBar) + s * 0.25, length, note, velocity * level);
    }
}

// The result refers into `progression`, which must outlive it. `beat` must not lie before
// `fromBar`.
const Chord& ScoreWriter::chordAt(const std::vector<Chord>& progression, int barsPerChord, int fromBar, double beat)
{
    ASSERT(!progression.empty() && barsPerChord > 0);
    // With two bars per chord from bar 8, beat 44 gives (44 - 32) / 8 = 1.5, so chord 1. The small
    // addition stops a quotient rounded just under a whole number from picking the previous chord.
    const int index = static_cast<int>((beat - bar(fromBar)) / bar(barsPerChord) + 1e-9);
    return progression[index % progression.size()];
}

void ScoreWriter::chords(int track, int fromBar, int toBar, const std::vector<Chord>& progression, int barsPerChord,
    float velocity, int transpose, double length)
{
    for (int b = fromBar; b < toBar; b += barsPerChord) {
        const Chord& c = chordAt(progression, barsPerChord, fromBar, bar(b));
        // The last chord is cut at `toBar`: three bars at two bars per chord hold the second for
        // one bar only.
        const double span = bar(std::min(barsPerChord, toBar - b));
        for (int tone : c.tones)
            note(track, bar(b), length > 0.0 ? length : span, static_cast<float>(tone + transpose), velocity);
    }
}

void ScoreWriter::bassLine(int track, int fromBar, int toBar, const std::vector<Chord>& progression,
    int barsPerChord, const std::string& steps, float velocity, int transpose, double length)
{
    ASSERT(!steps.empty());
    const int stepsTotal = (toBar - fromBar) * 16;
    for (int s = 0; s < stepsTotal; ++s) {
        const char c = steps[s % steps.size()];
        const float level = c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.45f : 0.0f;
        // An exact comparison works here because the level is one of the literals above, not a
        // computed value.
        if (level == 0.0f)
            continue;
        const double beat = bar(fromBar) + s * 0.25;
        const int root = chordAt(progression, barsPerChord, fromBar, beat).bass;
        note(track, beat, length, static_cast<float>(root + transpose), velocity * level);
    }
}

void ScoreWriter::arpeggio(int track, int fromBar, int toBar, const std::vector<Chord>& progression,
    int barsPerChord, const std::vector<int>& order, double stepBeats, float velocity, int transpose)
{
    ASSERT(!order.empty() && stepBeats > 0.0);
    // Only whole steps count: one bar in steps of 0.75 beats gives 5, leaving the remainder
    // silent.
    const int stepsTotal = static_cast<int>(bar(toBar - fromBar) / stepBeats + 1e-9);
    for (int s = 0; s < stepsTotal; ++s) {
        const double beat = bar(fromBar) + s * stepBeats;
        const Chord& c = chordAt(progression, barsPerChord, fromBar, beat);
        const int index = order[s % order.size()];
        // A rest still uses up its step, so the following notes keep their places.
        if (index < 0)
            continue;
        const int size = static_cast<int>(c.tones.size());
        // On a four-tone chord index 6 takes tone 2 and adds 12, one octave up.
        const int tone = c.tones[index % size] + 12 * (index / size);
        note(track, beat, stepBeats, static_cast<float>(tone + transpose), velocity);
    }
}

void ScoreWriter::finish(double endBeat)
{
    // Notes added after this stay unsorted at the end until it runs again.
    std::stable_sort(m_score.events.begin(), m_score.events.end(),
        [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    m_score.endBeat = endBeat;
}

} // namespace synth
