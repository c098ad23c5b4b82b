#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// A range of beats, start included, end excluded.
struct BeatRange
{
    float start = 0.0f;
    float end = 0.0f;
    bool contains(float beat) const { return start <= beat && beat < end; }
    bool operator==(const BeatRange&) const = default;
};

// One part of the running order, as the maker's keys see it.
struct PartRange
{
    std::string name;
    BeatRange beats;
};

// What the maker's keys mean, with no display or clock attached: each key press and the
// beat shown when it came give a command for the clock; loop marks and the loop live here.
// Jumps land on whole bars (four beats): Left goes back to the last bar line at least half
// a beat behind (so pressing it again while playing keeps going back), Right forward to the
// next; Shift makes it four bar lines. Page Up and Page Down go to the start of the part
// before or after the one playing, Home to beat 0. '[' and ']' mark a loop's ends on the
// nearest whole beat; L loops the marked range, or the part playing when the marks do not
// make a range (and goes to the loop's start from outside it), and again turns looping off. Space pauses and resumes.
// Held keys repeat the jumps only.
class MakerControls
{
public:
    static constexpr float kBeatsPerBar = 4.0f;
    static constexpr int kBarsPerShiftJump = 4;

    struct Command
    {
        enum Kind
        {
            NONE,
            SEEK,
            PAUSE_OR_RESUME
        };
        Kind kind = NONE;
        // Where a SEEK lands.
        float beat = 0.0f;
        bool operator==(const Command&) const = default;
    };

    // The parts in running order; `endBeat` is where the show ends.
    MakerControls(std::vector<PartRange> parts, float endBeat);

    Command keyDown(int key, float beat);
    void keyUp(int key);
    // The window lost the keyboard: no key up will come for the keys held.
    void releaseKeys() { m_held.clear(); }

    // Where the clock goes when playback, moving on from `previous` inside the loop, has
    // reached the loop's end; nothing otherwise. A jump out of the loop plays on out there.
    std::optional<float> wrap(float previous, float beat) const;

    const std::optional<BeatRange>& loop() const { return m_loop; }
    const std::optional<float>& loopStartMark() const { return m_markStart; }
    const std::optional<float>& loopEndMark() const { return m_markEnd; }
    const std::vector<PartRange>& parts() const { return m_parts; }
    float endBeat() const { return m_endBeat; }
    // The part holding the beat, or null past the end.
    const PartRange* partAt(float beat) const;

private:
    bool shifted() const;
    Command seekTo(float beat) const;
    Command barJump(float beat, int bars) const;
    Command partJump(float beat, int direction) const;
    Command toggleLoop(float beat);
    // The marks as a range, when both are set.
    std::optional<BeatRange> markedRange() const;

    std::vector<PartRange> m_parts;
    float m_endBeat;
    std::optional<float> m_markStart;
    std::optional<float> m_markEnd;
    std::optional<BeatRange> m_loop;
    std::set<int> m_held;
};
