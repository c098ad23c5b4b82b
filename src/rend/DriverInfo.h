#pragma once

#include <string>
#include <vector>

// What the driver behind the current context says about itself.
struct DriverInfo
{
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguageVersion;
    // The old single extension string, empty on core profiles.
    std::string extensionString;
    std::vector<std::string> extensions;
    bool version33 = false;
    // "glx" or "egl", and the window system's own extension string.
    std::string windowSystem;
    std::string windowSystemExtensions;
};

DriverInfo queryDriverInfo();

// The GL state the shell sets once the context exists: multisampling, sRGB writes,
// the quality hints; then drops the pending error.
void applyContextDefaults(bool multisample, bool sRGB);
