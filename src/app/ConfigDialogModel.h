#pragma once

#include "app/ApplicationSettings.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One display mode as the system reports it; colorBits counts the bits a pixel takes
// in memory (32 for an ordinary 8-bit-per-channel desktop).
struct DisplayMode
{
    int width = 0;
    int height = 0;
    int colorBits = 0;
};

// The settings dialog's rules, free of any toolkit: which resolutions it offers, what it
// shows when it opens, how its check boxes depend on each other, and what Run writes back.
// A view shows this state and reports the viewer's clicks to it.
class ConfigDialogModel
{
public:
    struct Resolution
    {
        int width = 0;
        int height = 0;
        bool operator==(const Resolution&) const = default;
    };

    static constexpr size_t MaxResolutions = 4096;
    static constexpr std::array<int, 4> SampleCounts = {1, 2, 4, 8};

    // The wide-screen sizes (16:9, 16:10) of at least 640 x 400 at the given depth, in the
    // system's order; the same size repeated at other refresh rates is listed once.
    static std::vector<Resolution> filterModes(const std::vector<DisplayMode>& modes, int colorBits);
    static std::string resolutionLabel(const Resolution& resolution);
    static std::string samplesLabel(int samples);

    // The state at opening: the offered resolutions and the controls set from the record.
    void initiate(const ApplicationSettings& settings, const std::vector<DisplayMode>& modes);

    const std::string& title() const { return m_title; }
    const std::vector<Resolution>& resolutions() const { return m_resolutions; }
    std::vector<std::string> resolutionLabels() const;
    std::vector<std::string> samplesLabels() const;

    // Index into resolutions() / SampleCounts, -1 when nothing is selected.
    int selectedResolution() const { return m_selectedResolution; }
    int selectedSamples() const { return m_selectedSamples; }
    bool fullscreen() const { return m_fullscreen; }
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    bool alwaysOnTopEnabled() const { return m_alwaysOnTopEnabled; }
    bool verticalSync() const { return m_verticalSync; }
    bool dynamicResolution() const { return m_dynamicResolution; }
    bool reduceFlashing() const { return m_reduceFlashing; }

    // The viewer's changes. An index outside the list selects nothing.
    void selectResolution(int index);
    void selectSamples(int index);
    void setFullscreen(bool fullscreen);
    // Ignored while the box is disabled, as a disabled control takes no clicks.
    void setAlwaysOnTop(bool alwaysOnTop);
    void setVerticalSync(bool verticalSync);
    void setDynamicResolution(bool dynamicResolution);
    void setReduceFlashing(bool reduceFlashing);

    // Run: writes the chosen values into the record; what has no selection keeps its value.
    void run(ApplicationSettings& settings) const;

private:
    std::string m_title;
    std::vector<Resolution> m_resolutions;
    int m_selectedResolution = -1;
    int m_selectedSamples = -1;
    bool m_fullscreen = false;
    bool m_alwaysOnTop = false;
    bool m_alwaysOnTopEnabled = true;
    bool m_verticalSync = false;
    bool m_dynamicResolution = true;
    bool m_reduceFlashing = false;
};
