#pragma once

#include "app/CommandLine.h"

#include <string>

// What the show settles before it opens a window, each failure one line the user can act on:
// where its data is, and that what it was asked to write can be written.
namespace StartupChecks {

// The environment variable that may name the data tree.
inline constexpr const char* kDataVariable = "TESSARINE_DATA";

struct DataFound
{
    // Absolute, ending in a slash; empty when no data folder was found.
    std::string folder;
    // Why it was looked at: "--data", the variable, "beside the program", "the program's
    // prefix" or "the prefix it was built for".
    std::string origin;
    // Without a folder: where the program looked, and what to do.
    std::string failure;
};

// --data DIR, else the variable, else beside the program (a build tree's data/, then the
// install layout's ../share/tessarine), else the install prefix the build was made for.
DataFound findData(const CommandLine& options);

// The folder of every output exists (or, for --frames, can be made) and takes a new file, and
// a capture finds ffmpeg. True, or false with the reason.
bool checkOutput(const CommandLine& options, std::string& failure);

} // namespace StartupChecks
