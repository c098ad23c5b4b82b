#pragma once

#include <memory>
#include <string>

class ConfigDialogModel;

// The settings dialog on the desktop, over GTK 3. It shows the model's state, passes every
// click to the model and redraws from it; the rules themselves live in the model.
class ConfigDialogView
{
public:
    // Starts GTK once per process; false when there is no display to show a dialog on.
    static bool startToolkit();

    ConfigDialogView(ConfigDialogModel& model, const std::string& picturePath);
    ~ConfigDialogView();
    ConfigDialogView(const ConfigDialogView&) = delete;
    ConfigDialogView& operator=(const ConfigDialogView&) = delete;

    // Shows the dialog and waits: true for Run (or Enter), false for Cancel, Escape or the close box.
    bool runModal();

    struct Widgets;

private:
    void build(const std::string& picturePath);
    void refresh();

    ConfigDialogModel& m_model;
    std::unique_ptr<Widgets> m_widgets;
};
