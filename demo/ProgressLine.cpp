/*
 * Shows a run's progress from one call of frame() per drawn frame. Each call updates three sets of
 * counts: the whole run, the current part, and a short window for the rate shown. A change of part
 * name closes the part before with a summary line and starts the part's counts and the window
 * afresh. The static format functions build the texts; write() and writePartSummary() choose
 * between rewriting the line on a terminal and plain lines elsewhere. end() is optional and comes
 * before finish().
 */
#include "ProgressLine.h"

#include <algorithm>
#include <unistd.h>

// Whether the output is a terminal is asked once, here, and decides the style of the whole run.
ProgressLine::ProgressLine(std::FILE* out, float lastBeat)
    : m_out(out), m_terminal(isatty(fileno(out)) != 0), m_lastBeat(lastBeat)
{
}

std::string ProgressLine::format(const std::string& part, float beat, float lastBeat, double fps)
{
    // As wide as a printed rate such as " 58.9 fps", so the line keeps its width while no rate is
    // known.
    char rate[32] = "    - fps";
    if (fps > 0.0)
        std::snprintf(rate, sizeof rate, "%5.1f fps", fps);
    char text[128];
    std::snprintf(text, sizeof text, "%-14s beat %6.1f / %.0f  %s", part.empty() ? "-" : part.c_str(),
                  static_cast<double>(beat), static_cast<double>(lastBeat), rate);
    return text;
}

std::string ProgressLine::formatCounted(const std::string& part, float beat, float lastBeat, double fps, int64_t frame,
                                        int64_t frames)
{
    std::string text = format(part, beat, lastBeat, fps);
    char counted[96];
    std::snprintf(counted, sizeof counted, "  frame %lld / %lld", static_cast<long long>(frame),
                  static_cast<long long>(frames));
    text += counted;
    if (fps > 0.0 && frame < frames) {
        // Rounded to the nearest second: 4000 frames left at 30 fps are 133 s, shown as 2:13.
        // Minutes run on past 59.
        const long long seconds = static_cast<long long>(static_cast<double>(frames - frame) / fps + 0.5);
        std::snprintf(counted, sizeof counted, "  %lld:%02lld left", seconds / 60, seconds % 60);
        text += counted;
    }
    return text;
}

std::string ProgressLine::formatPart(const std::string& part, float firstBeat, float lastBeat, int64_t frames,
                                     double fps)
{
    char rate[32] = "    - fps";
    if (fps > 0.0)
        std::snprintf(rate, sizeof rate, "%5.1f fps", fps);
    char text[160];
    std::snprintf(text, sizeof text, "%-14s beats %6.1f - %6.1f  %6lld frames  %s", part.empty() ? "-" : part.c_str(),
                  static_cast<double>(firstBeat), static_cast<double>(lastBeat), static_cast<long long>(frames), rate);
    return text;
}

std::string ProgressLine::formatScales(std::vector<float>& scales)
{
    if (scales.empty())
        return "";
    // Only the middle element needs its sorted place, so a full sort is avoided. Of 1, 0.5, 0.75
    // and 0.625 the median is index 2 in order, 0.75.
    const auto middle = scales.begin() + static_cast<std::ptrdiff_t>(scales.size() / 2);
    std::nth_element(scales.begin(), middle, scales.end());
    const float median = *middle;
    const float smallest = *std::min_element(scales.begin(), scales.end());
    char text[64];
    std::snprintf(text, sizeof text, "  scale %.3g median, %.3g min", static_cast<double>(median),
                  static_cast<double>(smallest));
    return text;
}

void ProgressLine::frame(const char* part, float beat, Clock::time_point now, float scale)
{
    using namespace std::chrono;
    if (m_frames == 0) {
        m_runStart = now;
        m_windowStart = now;
        // Set back by more than the 250 ms write interval, so the first frame is shown at once on
        // a terminal.
        m_lastWrite = now - seconds(1);
        m_partStart = now;
    }
    ++m_frames;
    // The rate over the last second or so: frames counted since the window opened.
    ++m_framesInWindow;
    const double window = duration<double>(now - m_windowStart).count();
    // A shorter window would give a jumpy rate, so the last one stays until then. The frame that
    // opened the window ends no interval in it: 61 frames over 1 s are 60 fps.
    if (window >= 0.25)
        m_fps = (m_framesInWindow - 1) / window;
    if (window >= 1.0) {
        // This frame closes one window and opens the next, so it counts in both.
        m_framesInWindow = 1;
        m_windowStart = now;
    }
    const bool newPart = m_part != part;
    if (newPart) {
        // The summary must come before the fields below are overwritten: it reads the old part's
        // name, frames and scales, and m_beat still holds that part's last beat.
        if (m_partFrames > 0) {
            writePartSummary();
            // The new part's time starts where the last frame of the one before ended.
            m_partStart = m_lastFrame;
            m_partOpensRun = false;
        }
        m_part = part;
        m_partFirstBeat = beat;
        m_partFrames = 0;
        m_partScales.clear();
        // The rate shown is the new part's own, not the one before's.
        m_fps = 0.0;
        m_framesInWindow = 1;
        m_windowStart = now;
    }
    ++m_partFrames;
    m_partScales.push_back(scale);
    m_lastFrame = now;
    m_beat = beat;
    // A terminal is rewritten at most four times a second; elsewhere only the first frame of a
    // part writes a line.
    if (m_terminal) {
        if (now - m_lastWrite >= milliseconds(250)) {
            m_lastWrite = now;
            write(true, false);
        }
    } else if (newPart) {
        write(false, false);
    }
}

void ProgressLine::end(float beat)
{
    if (m_partFrames > 0 && !m_part.empty())
        writePartSummary();
    // With the part cleared, a later finish() does not write its summary again.
    m_part.clear();
    m_partFrames = 0;
    m_partScales.clear();
    m_beat = beat;
}

double ProgressLine::averageFps() const
{
    // Intervals between frames over the time they took: one frame alone has no rate.
    const double seconds = std::chrono::duration<double>(m_lastFrame - m_runStart).count();
    return m_frames > 1 && seconds > 0.0 ? static_cast<double>(m_frames - 1) / seconds : 0.0;
}

void ProgressLine::writePartSummary()
{
    // The first part's first frame opens its time: it has one interval fewer than frames.
    const double seconds = std::chrono::duration<double>(m_lastFrame - m_partStart).count();
    // An opening part of 301 frames over 10 s has 300 intervals, and a later one of 300 frames
    // also has 300, as its time starts at the frame before it. Both give 30 fps.
    const int64_t intervals = m_partOpensRun ? m_partFrames - 1 : m_partFrames;
    const double fps = intervals > 0 && seconds > 0.0 ? static_cast<double>(intervals) / seconds : 0.0;
    std::string text = formatPart(m_part, m_partFirstBeat, m_beat, m_partFrames, fps);
    if (m_showScales)
        text += formatScales(m_partScales);
    // Returns to the line's start, overwrites the progress line and erases what is left of it; the
    // newline then keeps the summary above the next progress line.
    if (m_terminal)
        std::fprintf(m_out, "\r%s\033[K\n", text.c_str());
    else
        std::fprintf(m_out, "%s\n", text.c_str());
}

void ProgressLine::finish(const std::string& trailer)
{
    // A run without frames writes nothing, not even the trailer.
    if (m_frames == 0)
        return;
    if (m_partFrames > 0 && !m_part.empty())
        writePartSummary();
    // Written regardless of the 250 ms limit, so the last state is the one that stays.
    write(m_terminal, true);
    if (m_terminal)
        std::fputc('\n', m_out);
    if (!trailer.empty())
        std::fprintf(m_out, "%s\n", trailer.c_str());
    std::fflush(m_out);
}

void ProgressLine::write(bool inPlace, bool average)
{
    const double fps = average ? averageFps() : m_fps;
    std::string text = m_totalFrames > 0 ? formatCounted(m_part, m_beat, m_lastBeat, fps, m_frames, m_totalFrames)
                                         : format(m_part, m_beat, m_lastBeat, fps);
    if (average)
        text += " on average";
    if (inPlace)
        std::fprintf(m_out, "\r%s\033[K", text.c_str());
    else
        std::fprintf(m_out, "%s\n", text.c_str());
    // The line rewritten in place has no newline, so it could otherwise wait in the buffer unseen.
    std::fflush(m_out);
}
