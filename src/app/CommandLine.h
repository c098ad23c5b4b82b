#pragma once

#include "app/ApplicationSettings.h"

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

    std::optional<double> startBeat;
    std::optional<double> endBeat;
    std::optional<double> frameBeat;
    std::string output;
    std::string capture;
    int fps = 30;

    // Fills the options from argv; false with a message in `error` on a bad command line.
    bool parse(const std::vector<std::string>& args, std::string& error);
    // Settings given on the command line, laid over the ones the dialog or defaults chose.
    void applyTo(ApplicationSettings& settings) const;
    bool skipsDialog() const { return noDialog || headless || frameBeat.has_value() || !capture.empty(); }

    static const char* usage();
};
