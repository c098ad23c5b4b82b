#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// What a headless run shows in the terminal: the part, the beat of the show's length and
// the frame rate. On a terminal it is one line rewritten in place a few times a second;
// into a file or pipe it writes one line as each part begins and one at the end.
class ProgressLine
{
public:
    ProgressLine(std::FILE* out, float lastBeat);

    // After each frame, with the name of the part drawn ("" when none). Allocates only
    // when the part changes.
    void frame(const char* part, float beat);
    // The last word: ends the line in place.
    void finish();

    // The text as shown, e.g. "Space        beat  123.4 / 720   58.9 fps".
    static std::string format(const std::string& part, float beat, float lastBeat, double fps);

private:
    void write(bool inPlace);

    std::FILE* m_out;
    bool m_terminal;
    float m_lastBeat;
    std::string m_part;
    float m_beat = 0.0f;
    double m_fps = 0.0;
    int m_framesInWindow = 0;
    std::chrono::steady_clock::time_point m_windowStart;
    std::chrono::steady_clock::time_point m_lastWrite;
    bool m_started = false;
    bool m_unwritten = false;
};
