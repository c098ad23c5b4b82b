#pragma once

#include "Part.h"
#include "Song.h"
#include "maker/MakerClock.h"
#include "maker/MakerControls.h"
#include "maker/MakerOverlay.h"
#include "maker/ParameterReloader.h"

#include "io/ProgramReloader.h"
#include "rend/Device.h"
#include "core/RefPtr.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The show for the people who make it: the clock under the keys (pause, jumps, loops),
// the readout and timeline over the picture, and the shaders and part parameters reloaded
// from their sources as they are saved, with the show running on at its beat.
class MakerMode
{
public:
    struct Settings
    {
        // The tree whose sources are watched: shaders/ and params/ (ends in a slash); empty:
        // none.
        std::string sourceData;
        // The tree the show reads, where compiled parameter files go (ends in a slash).
        std::string runData = "data/";
        // The parameter compiler, paramgen.
        std::string parameterCompiler;
        float endBeat = 0.0f;
    };
    struct ScheduledPart
    {
        PartRange range;
        RefPtr<Part> part;
    };

    MakerMode(Settings settings, std::vector<ScheduledPart> parts, Song* song);
    ~MakerMode();

    // The readout's font and program, the watched sources; false, with a log line, when
    // the readout cannot be drawn.
    [[nodiscard]] bool initiate();
    const RefPtr<MakerClock>& clock() const { return m_clock; }
    // Starts the music and the picture at exactly `beat`.
    void start(float beat);

    // Before the parts draw, with no program bound: a loop that reached its end starts
    // again, the end of the show holds, and a few times a second changed sources are
    // reloaded. The beat to draw.
    float beginFrame(float beat);
    // After the composite, over the window's back buffer.
    void drawReadout(RefPtr<Device>& device, int width, int height, float beat, float scale = 1.0f);

    void keyDown(int key);
    void keyUp(int key) { m_controls.keyUp(key); }
    void releaseKeys() { m_controls.releaseKeys(); }

    const MakerControls& controls() const { return m_controls; }

    // The repository's data/ folder of this build, and the paramgen program built beside it.
    static std::string defaultSourceData();
    static std::string defaultParameterCompiler();

    // How often sources are looked at.
    static constexpr std::chrono::milliseconds kPollInterval{250};
    // How long a report of a reload that worked stays on screen.
    static constexpr std::chrono::seconds kReportTime{3};

private:
    void watchSources();
    void pollSources();
    void report(const std::vector<ReloadResult>& results, const char* done);
    void measureFrame();
    void seek(float beat);

    struct Report
    {
        std::string name;
        MakerOverlay::Message message;
        // Reports of failures stay until the same source reloads.
        std::chrono::steady_clock::time_point until;
    };

    Settings m_settings;
    std::vector<ScheduledPart> m_parts;
    MakerControls m_controls;
    RefPtr<MakerClock> m_clock;
    MakerOverlay m_overlay;
    std::unique_ptr<ProgramReloader> m_programs;
    std::unique_ptr<ParameterReloader> m_parameters;
    std::vector<Report> m_reports;
    // The beat the last frame showed, or where the last jump went: a loop wraps only when
    // playback itself runs into its end.
    float m_lastBeat = 0.0f;
    std::chrono::steady_clock::time_point m_lastPoll;
    std::chrono::steady_clock::time_point m_windowStart;
    int m_windowFrames = 0;
    double m_framesPerSecond = 0.0;
    double m_msPerFrame = 0.0;
};
