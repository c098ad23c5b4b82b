#pragma once

#include "app/ApplicationSettings.h"
#include "app/ConfigDialogModel.h"

#include <string>
#include <vector>

enum class ConfigDialogResult
{
    Run,
    Cancel,
    Unavailable, // no display or no toolkit: the settings stay as they were
};

// The start-up settings dialog: the display's modes, the model's rules and the desktop view.
class ConfigDialog
{
public:
    // Lets the viewer edit the record; it changes only on Run. The picture beside the
    // controls is optional: without it the dialog opens all the same.
    static ConfigDialogResult show(ApplicationSettings& settings, const std::string& picturePath);

    // The primary display's modes, in the system's order.
    static std::vector<DisplayMode> queryDisplayModes();
};
