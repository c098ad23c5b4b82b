#pragma once

#include "app/ApplicationSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Options for viewers, show makers and tests. With none the program behaves as it
// always did: dialog, window, show, quit.
struct CommandLine
{
    bool help = false;
    bool version = false;
    bool noDialog = false;
    bool headless = false;

    std::optional<bool> fullscreen;
    std::optional<bool> verticalSync;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> samples;
    // The scale the scene is drawn at, fixed (0.25 to 1); without it a live show picks it per
    // frame unless noDynamicResolution, and pictures and videos are drawn at 1.
    std::optional<double> scale;
    bool noDynamicResolution = false;
    // How a picture drawn below the window's size is scaled up: "edge" or "bilinear".
    std::string upscaler = "edge";
    bool reduceFlashing = false;

    std::optional<double> startBeat;
    std::optional<double> endBeat;
    std::optional<double> frameBeat;
    // --frames: every beat to render, in the order given; --output is then a folder.
    std::vector<double> frameBeats;
    std::string output;
    std::string capture;
    int fps = 30;
    // A capture in pieces made by several processes: --segment renders only the frames
    // [first, last) of the capture's grid, without sound; --join puts the segments named in an
    // ffmpeg concat script together (no encoding) and adds the music once.
    struct FrameRange
    {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    std::optional<FrameRange> segment;
    std::string join;
    // The capture's encoding: FFV1 in Matroska, or H.264 at this quality and x264 preset.
    bool lossless = false;
    int crf = 18;
    std::string preset = "veryfast";
    // Answers for tools that drive captures, then exit: the frames the capture has, and the
    // checksum of the data tree (so machines sharing a capture can show they have the same).
    bool frameCount = false;
    bool dataChecksum = false;
    // Maker mode: keys that pause, jump and loop, an on-screen readout, live reload of the
    // sources in devData (a data tree with shaders/ and params/; empty: the program's choice).
    // No dialog, and a window unless --fullscreen is given: a maker restarts it often.
    bool dev = false;
    std::string devData;
    // The data tree to play, instead of the one beside the program or installed with it.
    std::string dataFolder;
    // Where the log goes, instead of log.txt in the working folder.
    std::string logFile;
    // Play the show (or the stretch of --start-beat and --end-beat) again and again.
    bool loop = false;
    // Wait for the GPU after every frame and log what the frames took (for benchmarks).
    bool measure = false;
    // Check every state and bind call against GL before sending it and count those that
    // changed nothing (for benchmarks: it asks GL for its state at every call).
    bool auditGL = false;
    // Measure, and wait for the GPU at every change of draw target to log what each pass of
    // a frame took (for benchmarks: the waits slow the frame down).
    bool timePasses = false;

    // Fills the options from argv; false with a message in `error` on a bad command line.
    [[nodiscard]] bool parse(const std::vector<std::string>& args, std::string& error);
    // Settings given on the command line, laid over the ones the dialog or defaults chose.
    void applyTo(ApplicationSettings& settings) const;
    bool skipsDialog() const { return noDialog || headless || dev || rendersStills() || !capture.empty(); }
    // Single frame or list of frames: pictures instead of a show.
    bool rendersStills() const { return frameBeat.has_value() || !frameBeats.empty(); }

    // "8,100,170" and ranges "0:192:16" (end exclusive), mixed; false with a message.
    [[nodiscard]] static bool parseBeatList(const std::string& text, std::vector<double>& beats, std::string& error);
    // A beat as the show's clock holds it (a float), as a file name: the shortest text that
    // reads back as the same float ("8", "170.5", "31.99"; never "31.989999771118164").
    static std::string beatName(float beat);

    static const char* usage();
};
