#include "maker/MakerControls.h"

#include "app/KeyCodes.h"

#include <algorithm>
#include <cmath>

namespace {

// A press this close behind a bar line counts as on it: Left pressed again right after a
// jump, with the music moving on, goes one bar further back instead of to the same line.
constexpr double kBackGrace = 0.5;

} // namespace

MakerControls::MakerControls(std::vector<PartRange> parts, float endBeat) : m_parts(std::move(parts)), m_endBeat(endBeat)
{
}

bool MakerControls::shifted() const
{
    return m_held.contains(KEY_LSHIFT) || m_held.contains(KEY_RSHIFT);
}

const PartRange* MakerControls::partAt(float beat) const
{
    for (const PartRange& part : m_parts)
        if (part.beats.contains(beat))
            return &part;
    return nullptr;
}

MakerControls::Command MakerControls::seekTo(float beat) const
{
    // Nothing plays at or past the end: a jump there is refused rather than ending the show.
    if (!(beat >= 0.0f) || beat >= m_endBeat)
        return {};
    return {Command::SEEK, beat};
}

MakerControls::Command MakerControls::barJump(float beat, int bars) const
{
    const double bar = kBeatsPerBar;
    double line = 0.0;
    if (bars > 0)
        line = (std::floor(beat / bar) + bars) * bar;
    else
        line = std::max(0.0, (std::floor((beat - kBackGrace) / bar) + bars + 1) * bar);
    return seekTo(static_cast<float>(line));
}

MakerControls::Command MakerControls::partJump(float beat, int direction) const
{
    if (m_parts.empty())
        return {};
    if (direction > 0) {
        for (const PartRange& part : m_parts)
            if (part.beats.start > beat)
                return seekTo(part.beats.start);
        return {};
    }
    // The part before the one playing; the first part's start from inside it, the last
    // part's start from past the end.
    size_t current = m_parts.size();
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].beats.contains(beat))
            current = i;
    return seekTo(m_parts[current == 0 ? 0 : current - 1].beats.start);
}

std::optional<BeatRange> MakerControls::markedRange() const
{
    if (m_markStart && m_markEnd && *m_markStart < *m_markEnd)
        return BeatRange{*m_markStart, *m_markEnd};
    return std::nullopt;
}

MakerControls::Command MakerControls::toggleLoop(float beat)
{
    if (m_loop) {
        m_loop.reset();
        return {};
    }
    if (std::optional<BeatRange> marked = markedRange())
        m_loop = marked;
    else if (const PartRange* part = partAt(beat))
        m_loop = part->beats;
    if (!m_loop || m_loop->contains(beat))
        return {};
    return seekTo(m_loop->start);
}

MakerControls::Command MakerControls::keyDown(int key, float beat)
{
    // A key already down is the keyboard repeating it: only jumps repeat.
    const bool repeated = !m_held.insert(key).second;
    const int bars = shifted() ? kBarsPerShiftJump : 1;
    switch (key) {
    case KEY_RIGHT: return barJump(beat, bars);
    case KEY_LEFT: return barJump(beat, -bars);
    case KEY_PAGEDOWN: return partJump(beat, 1);
    case KEY_PAGEUP: return partJump(beat, -1);
    case KEY_HOME: return seekTo(0.0f);
    default: break;
    }
    if (repeated)
        return {};
    switch (key) {
    case KEY_SPACE: return {Command::PAUSE_OR_RESUME, beat};
    case '[':
        m_markStart = std::round(std::max(beat, 0.0f));
        if (m_markEnd && *m_markEnd <= *m_markStart)
            m_markEnd.reset();
        break;
    case ']':
        m_markEnd = std::round(std::max(beat, 0.0f));
        if (m_markStart && *m_markStart >= *m_markEnd)
            m_markStart.reset();
        break;
    case 'l':
    case 'L': return toggleLoop(beat);
    default: return {};
    }
    // New marks move a running loop when they make a range.
    if (m_loop)
        if (std::optional<BeatRange> marked = markedRange())
            m_loop = marked;
    return {};
}

void MakerControls::keyUp(int key)
{
    m_held.erase(key);
}

std::optional<float> MakerControls::wrap(float previous, float beat) const
{
    if (m_loop && m_loop->contains(previous) && beat >= m_loop->end)
        return m_loop->start;
    return std::nullopt;
}
