/*
 * Holds the state of the settings dialog between opening and Run. initiate() copies the record and
 * filters the display modes, the setters apply the viewer's changes, and run() writes the result
 * back. Selections are indexes into the resolutions and SampleCounts, with -1 for none, so the
 * labels have to keep the order of those lists.
 */
#include "app/ConfigDialogModel.h"

#include <cstdint>
#include <cstdio>

namespace {

// 16:9 and 16:10 by integer division, so 1366 x 768 counts as 16:9 and 1360 x 768 does not.
bool isWideScreen(int width, int height)
{
    // Widened so that the products cannot overflow an int. For 1920 the heights that pass are 1080
    // and 1200.
    int64_t w = width;
    return height == w * 9 / 16 || height == w * 10 / 16;
}

} // namespace

std::vector<ConfigDialogModel::Resolution> ConfigDialogModel::filterModes(const std::vector<DisplayMode>& modes,
                                                                          int colorBits)
{
    std::vector<Resolution> result;
    for (const DisplayMode& mode : modes) {
        if (result.size() >= MaxResolutions)
            break;
        if (mode.width < 640 || mode.height < 400 || !isWideScreen(mode.width, mode.height) ||
            mode.colorBits != colorBits)
            continue;
        Resolution resolution{mode.width, mode.height};
        // Looks at the last accepted size alone, so it relies on repeats following one another;
        // modes skipped above do not break such a run.
        if (!result.empty() && result.back() == resolution)
            continue;
        result.push_back(resolution);
    }
    return result;
}

std::string ConfigDialogModel::resolutionLabel(const Resolution& resolution)
{
    // Two ints of at most 11 characters, the separator and the zero need 26.
    char text[32];
    std::snprintf(text, sizeof(text), "%d * %d", resolution.width, resolution.height);
    return text;
}

std::string ConfigDialogModel::samplesLabel(int samples)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%dx", samples);
    return text;
}

void ConfigDialogModel::initiate(const ApplicationSettings& settings, const std::vector<DisplayMode>& modes)
{
    m_title = settings.title;
    m_resolutions = filterModes(modes, settings.colorBits);

    // Every match is selected in turn, so the last one of the list stays selected.
    m_selectedResolution = -1;
    for (size_t i = 0; i < m_resolutions.size(); ++i)
        if (m_resolutions[i] == Resolution{settings.width, settings.height})
            m_selectedResolution = static_cast<int>(i);

    // Full screen disables "always on top" but leaves its check mark as the record had it.
    m_alwaysOnTop = settings.alwaysOnTop;
    // Set directly, since setFullscreen() would clear the "always on top" mark just copied.
    m_fullscreen = settings.fullscreen;
    m_alwaysOnTopEnabled = !settings.fullscreen;
    m_verticalSync = settings.verticalSync;
    m_dynamicResolution = settings.dynamicResolution;
    m_reduceFlashing = settings.reduceFlashing;

    // A count outside the list, such as 3, selects nothing, and run() then leaves it in the
    // record.
    m_selectedSamples = -1;
    for (size_t i = 0; i < SampleCounts.size(); ++i)
        if (SampleCounts[i] == settings.samples)
            m_selectedSamples = static_cast<int>(i);
}

std::vector<std::string> ConfigDialogModel::resolutionLabels() const
{
    std::vector<std::string> labels;
    labels.reserve(m_resolutions.size());
    for (const Resolution& resolution : m_resolutions)
        labels.push_back(resolutionLabel(resolution));
    return labels;
}

std::vector<std::string> ConfigDialogModel::samplesLabels() const
{
    std::vector<std::string> labels;
    for (int samples : SampleCounts)
        labels.push_back(samplesLabel(samples));
    return labels;
}

void ConfigDialogModel::selectResolution(int index)
{
    // The cast keeps the comparison signed; index also guards the lookup in run(), which does not
    // test the upper end again.
    bool valid = index >= 0 && index < static_cast<int>(m_resolutions.size());
    m_selectedResolution = valid ? index : -1;
}

void ConfigDialogModel::selectSamples(int index)
{
    bool valid = index >= 0 && index < static_cast<int>(SampleCounts.size());
    m_selectedSamples = valid ? index : -1;
}

void ConfigDialogModel::setFullscreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    // Turning full screen on clears "always on top"; turning it off only enables the box again.
    if (fullscreen)
        m_alwaysOnTop = false;
    m_alwaysOnTopEnabled = !fullscreen;
}

void ConfigDialogModel::setAlwaysOnTop(bool alwaysOnTop)
{
    if (m_alwaysOnTopEnabled)
        m_alwaysOnTop = alwaysOnTop;
}

void ConfigDialogModel::setVerticalSync(bool verticalSync)
{
    m_verticalSync = verticalSync;
}

void ConfigDialogModel::setDynamicResolution(bool dynamicResolution)
{
    m_dynamicResolution = dynamicResolution;
}

void ConfigDialogModel::setReduceFlashing(bool reduceFlashing)
{
    m_reduceFlashing = reduceFlashing;
}

// Can be called with nothing changed: a record with both full screen and "always on top" set comes
// back with both. The title and colour depth are not written.
void ConfigDialogModel::run(ApplicationSettings& settings) const
{
    if (m_selectedResolution >= 0) {
        settings.width = m_resolutions[m_selectedResolution].width;
        settings.height = m_resolutions[m_selectedResolution].height;
    }
    settings.fullscreen = m_fullscreen;
    settings.alwaysOnTop = m_alwaysOnTop;
    settings.verticalSync = m_verticalSync;
    settings.dynamicResolution = m_dynamicResolution;
    settings.reduceFlashing = m_reduceFlashing;
    if (m_selectedSamples >= 0)
        settings.samples = SampleCounts[m_selectedSamples];
}
