/*
 * Runs the settings dialog from opening to answer: the model takes the record and the primary
 * display's modes, the view works on the model, and the record is written when the viewer chooses
 * Run.
 */
#include "app/ConfigDialog.h"

#include "app/ConfigDialogView.h"
#include "core/Log.h"

#include <SDL.h>

#include <cstdio>

ConfigDialogResult ConfigDialog::show(ApplicationSettings& settings, const std::string& picturePath)
{
    if (!ConfigDialogView::startToolkit()) {
        std::fprintf(stderr, "Kelvane: no display for the settings dialog, starting with the default settings\n");
        Log::instance().writeLine("Unable to show the settings dialog");
        return ConfigDialogResult::Unavailable;
    }
    ConfigDialogModel model;
    model.initiate(settings, queryDisplayModes());
    ConfigDialogView view(model, picturePath);
    if (!view.runModal())
        return ConfigDialogResult::Cancel;
    model.run(settings);
    return ConfigDialogResult::Run;
}

// If SDL cannot start, the list is empty, the dialog offers no sizes, and the record keeps its
// width and height.
std::vector<DisplayMode> ConfigDialog::queryDisplayModes()
{
    std::vector<DisplayMode> modes;
    // Has to precede the start of SDL, which would otherwise install handlers for SIGINT and
    // SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::instance().writeFormatted("SDL_InitSubSystem failed: %s", SDL_GetError());
        return modes;
    }
    // A negative count reports an error and simply skips the loop.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            break;
        // What a pixel takes in memory: an 8-bit-per-channel desktop reports 24 bits of
        // colour in 32-bit pixels, and counts as 32 like the record's default.
        modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return modes;
}
