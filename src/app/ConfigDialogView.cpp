#include "app/ConfigDialogView.h"

#include "app/ConfigDialogModel.h"
#include "core/Log.h"

#include <gtk/gtk.h>

struct ConfigDialogView::Widgets
{
    ConfigDialogView* view = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* resolution = nullptr;
    GtkWidget* fullscreen = nullptr;
    GtkWidget* alwaysOnTop = nullptr;
    GtkWidget* alwaysOnTopLabel = nullptr;
    GtkWidget* verticalSync = nullptr;
    GtkWidget* dynamicResolution = nullptr;
    GtkWidget* samples = nullptr;
    GtkWidget* reduceFlashing = nullptr;
    GtkWidget* run = nullptr;
    GtkWidget* cancel = nullptr;
    bool refreshing = false; // model-to-widget updates must not come back as clicks
    bool accepted = false;
    bool finished = false;
};

namespace {

using Widgets = ConfigDialogView::Widgets;

void finish(Widgets* w, bool accepted)
{
    if (w->finished)
        return;
    w->finished = true;
    w->accepted = accepted;
    gtk_main_quit();
}

GtkWidget* addRow(GtkWidget* grid, int row, const char* text, GtkWidget* control, GtkWidget** labelOut = nullptr)
{
    GtkWidget* label = gtk_label_new(text);
    if (labelOut)
        *labelOut = label;
    gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_widget_set_halign(control, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), control, 1, row, 1, 1);
    return control;
}

GtkWidget* comboWith(const std::vector<std::string>& labels)
{
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& label : labels)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), label.c_str());
    return combo;
}

} // namespace

bool ConfigDialogView::startToolkit()
{
    static int started = -1;
    if (started < 0) {
        // GTK would switch the process to the user's locale, and with it how every later
        // number in the show's text files is read.
        gtk_disable_setlocale();
        started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return started == 1;
}

ConfigDialogView::ConfigDialogView(ConfigDialogModel& model, const std::string& picturePath)
    : m_model(model), m_widgets(std::make_unique<Widgets>())
{
    m_widgets->view = this;
    build(picturePath);
    refresh();
}

ConfigDialogView::~ConfigDialogView()
{
    if (m_widgets->window)
        gtk_widget_destroy(m_widgets->window);
    // Let the window really leave the screen before the show's own window appears.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
}

void ConfigDialogView::build(const std::string& picturePath)
{
    Widgets* w = m_widgets.get();
    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(w->window);
    gtk_window_set_title(window, m_model.title().c_str());
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_container_set_border_width(GTK_CONTAINER(window), 10);

    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 14);
    gtk_container_add(GTK_CONTAINER(window), columns);

    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(picturePath.c_str(), &error);
    GtkWidget* picture = nullptr;
    if (pixbuf) {
        picture = gtk_image_new_from_pixbuf(pixbuf);
        g_object_unref(pixbuf);
    } else {
        Log::instance().writeFormatted("Unable to load %s: %s", picturePath.c_str(), error ? error->message : "");
        g_clear_error(&error);
        picture = gtk_image_new();
        gtk_widget_set_size_request(picture, 256, 142);
    }
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_widget_set_valign(frame, GTK_ALIGN_START);
    gtk_container_add(GTK_CONTAINER(frame), picture);
    gtk_box_pack_start(GTK_BOX(columns), frame, FALSE, FALSE, 0);

    GtkWidget* side = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_box_pack_start(GTK_BOX(columns), side, TRUE, TRUE, 0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 10);
    gtk_box_pack_start(GTK_BOX(side), grid, FALSE, FALSE, 0);

    w->resolution = addRow(grid, 0, "Resolution:", comboWith(m_model.resolutionLabels()));
    gtk_widget_set_halign(w->resolution, GTK_ALIGN_FILL);
    gtk_widget_set_hexpand(w->resolution, TRUE);
    w->fullscreen = addRow(grid, 1, "Fullscreen:", gtk_check_button_new());
    w->alwaysOnTop = addRow(grid, 2, "Always on top:", gtk_check_button_new(), &w->alwaysOnTopLabel);
    w->verticalSync = addRow(grid, 3, "Vertical sync:", gtk_check_button_new());
    w->samples = addRow(grid, 4, "Multisampling:", comboWith(m_model.samplesLabels()));
    w->dynamicResolution = addRow(grid, 5, "Dynamic resolution:", gtk_check_button_new());
    gtk_widget_set_tooltip_text(w->dynamicResolution,
                                "Draw smaller than the window when a frame would take too long, and scale it up");
    w->reduceFlashing = addRow(grid, 6, "Reduce flashing:", gtk_check_button_new());
    gtk_widget_set_tooltip_text(w->reduceFlashing,
                                "For viewers sensitive to flashing light: the white-outs and bursts of light "
                                "become quick fades");

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    gtk_widget_set_valign(buttons, GTK_ALIGN_END);
    gtk_box_pack_end(GTK_BOX(side), buttons, TRUE, TRUE, 0);
    w->run = gtk_button_new_with_label("Run");
    w->cancel = gtk_button_new_with_label("Cancel");
    gtk_container_add(GTK_CONTAINER(buttons), w->run);
    gtk_container_add(GTK_CONTAINER(buttons), w->cancel);
    gtk_widget_set_can_default(w->run, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(w->run), GTK_STYLE_CLASS_SUGGESTED_ACTION);

    g_signal_connect(w->resolution, "changed", G_CALLBACK(+[](GtkComboBox* combo, Widgets* w) {
                         if (!w->refreshing)
                             w->view->m_model.selectResolution(gtk_combo_box_get_active(combo));
                     }), w);
    g_signal_connect(w->samples, "changed", G_CALLBACK(+[](GtkComboBox* combo, Widgets* w) {
                         if (!w->refreshing)
                             w->view->m_model.selectSamples(gtk_combo_box_get_active(combo));
                     }), w);
    g_signal_connect(w->fullscreen, "toggled", G_CALLBACK(+[](GtkToggleButton* box, Widgets* w) {
                         if (w->refreshing)
                             return;
                         w->view->m_model.setFullscreen(gtk_toggle_button_get_active(box));
                         w->view->refresh();
                     }), w);
    g_signal_connect(w->alwaysOnTop, "toggled", G_CALLBACK(+[](GtkToggleButton* box, Widgets* w) {
                         if (w->refreshing)
                             return;
                         w->view->m_model.setAlwaysOnTop(gtk_toggle_button_get_active(box));
                         w->view->refresh();
                     }), w);
    g_signal_connect(w->verticalSync, "toggled", G_CALLBACK(+[](GtkToggleButton* box, Widgets* w) {
                         if (!w->refreshing)
                             w->view->m_model.setVerticalSync(gtk_toggle_button_get_active(box));
                     }), w);
    g_signal_connect(w->dynamicResolution, "toggled", G_CALLBACK(+[](GtkToggleButton* box, Widgets* w) {
                         if (!w->refreshing)
                             w->view->m_model.setDynamicResolution(gtk_toggle_button_get_active(box));
                     }), w);
    g_signal_connect(w->reduceFlashing, "toggled", G_CALLBACK(+[](GtkToggleButton* box, Widgets* w) {
                         if (!w->refreshing)
                             w->view->m_model.setReduceFlashing(gtk_toggle_button_get_active(box));
                     }), w);
    g_signal_connect(w->run, "clicked", G_CALLBACK(+[](GtkButton*, Widgets* w) { finish(w, true); }), w);
    g_signal_connect(w->cancel, "clicked", G_CALLBACK(+[](GtkButton*, Widgets* w) { finish(w, false); }), w);
    g_signal_connect(w->window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, Widgets* w) -> gboolean {
                         finish(w, false);
                         return TRUE;
                     }), w);
    // Enter runs from any control but the Cancel button; Escape cancels. Handled before the
    // focused control sees the key, so Enter on a check box does not just toggle it.
    g_signal_connect(w->window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, Widgets* w) -> gboolean {
                         switch (event->keyval) {
                         case GDK_KEY_Escape:
                             finish(w, false);
                             return TRUE;
                         case GDK_KEY_Return:
                         case GDK_KEY_KP_Enter:
                         case GDK_KEY_ISO_Enter:
                             finish(w, gtk_window_get_focus(GTK_WINDOW(w->window)) != w->cancel);
                             return TRUE;
                         default:
                             return FALSE;
                         }
                     }), w);
}

void ConfigDialogView::refresh()
{
    Widgets* w = m_widgets.get();
    w->refreshing = true;
    gtk_combo_box_set_active(GTK_COMBO_BOX(w->resolution), m_model.selectedResolution());
    gtk_combo_box_set_active(GTK_COMBO_BOX(w->samples), m_model.selectedSamples());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->fullscreen), m_model.fullscreen());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->alwaysOnTop), m_model.alwaysOnTop());
    gtk_widget_set_sensitive(w->alwaysOnTop, m_model.alwaysOnTopEnabled());
    gtk_widget_set_sensitive(w->alwaysOnTopLabel, m_model.alwaysOnTopEnabled());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->verticalSync), m_model.verticalSync());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->dynamicResolution), m_model.dynamicResolution());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->reduceFlashing), m_model.reduceFlashing());
    w->refreshing = false;
}

bool ConfigDialogView::runModal()
{
    Widgets* w = m_widgets.get();
    w->finished = false;
    gtk_widget_show_all(w->window);
    gtk_widget_grab_default(w->run);
    gtk_widget_grab_focus(w->run);
    gtk_window_present(GTK_WINDOW(w->window));
    gtk_main();
    gtk_widget_hide(w->window);
    return w->accepted;
}
