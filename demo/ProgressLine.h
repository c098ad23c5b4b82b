#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a headless run shows in the terminal: the part, the beat of the show's length and
// the frame rate (and, for a run of known length such as a capture, frames done and time
// left). On a terminal it is one line rewritten in place a few times a second; into a file
// or pipe it writes one line as each part begins. As each part ends, a line of its own gives
// the part's beats, frames and average rate; the last line gives the rate over the whole run.
class ProgressLine
{
public:
    ProgressLine(std::FILE* out, float lastBeat);

    // A run that will draw `frames` frames in all: the line shows frames done and time left.
    void setTotalFrames(int64_t frames) { m_totalFrames = frames; }
    // Each part's line adds the median and smallest scale its frames were drawn at.
    void showScales(bool show) { m_showScales = show; }

    using Clock = std::chrono::steady_clock;

    // After each frame, with the name of the part drawn ("" when none). Allocates only
    // when the part changes.
    // `scale`: what the scene was drawn at (see showScales).
    void frame(const char* part, float beat, Clock::time_point now = Clock::now(), float scale = 1.0f);
    // The show's end, reached by the frame past its last beat: drawn by no part and no frame of
    // the run (a capture does not encode it), so it ends the last part and moves the beat shown
    // to `beat`, but counts nothing.
    void end(float beat);
    // The last word: the average rate over the run, and the line ended.
    void finish(const std::string& trailer = "");

    // The text as shown, e.g. "Space          beat  123.4 / 720   58.9 fps".
    static std::string format(const std::string& part, float beat, float lastBeat, double fps);
    // A finished part: "Space          beats    0.0 -  192.0   5760 frames   29.5 fps".
    static std::string formatPart(const std::string& part, float firstBeat, float lastBeat, int64_t frames, double fps);
    // "  scale 0.75 median, 0.625 min" of the scales of a part's frames (reordered); "" for none.
    static std::string formatScales(std::vector<float>& scales);
    // With a known length: "... frame 1234 / 8100  29.5 fps  3:52 left".
    static std::string formatCounted(const std::string& part, float beat, float lastBeat, double fps, int64_t frame,
                                     int64_t frames);

private:
    void write(bool inPlace, bool average);
    void writePartSummary();
    double averageFps() const;

    std::FILE* m_out;
    bool m_terminal;
    float m_lastBeat;
    std::string m_part;
    float m_beat = 0.0f;
    double m_fps = 0.0;
    int64_t m_frames = 0;
    int64_t m_totalFrames = 0;
    int m_framesInWindow = 0;
    // The part being drawn: its first beat, frames, and when the frame before it ended.
    float m_partFirstBeat = 0.0f;
    int64_t m_partFrames = 0;
    std::vector<float> m_partScales;
    bool m_showScales = false;
    bool m_partOpensRun = true;
    std::chrono::steady_clock::time_point m_partStart;
    std::chrono::steady_clock::time_point m_runStart;
    std::chrono::steady_clock::time_point m_lastFrame;
    std::chrono::steady_clock::time_point m_windowStart;
    std::chrono::steady_clock::time_point m_lastWrite;
};
