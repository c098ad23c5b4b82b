#include "app/ConfigDialog.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ConfigDialog, WithoutADisplayTheSettingsStayAndStandardErrorSaysSo)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    LogCapture log;
    ApplicationSettings settings;
    settings.title = "Tessarine / Vondrel";
    settings.width = 1280;
    settings.height = 720;
    settings.fullscreen = true;

    testing::internal::CaptureStderr();
    ConfigDialogResult result = ConfigDialog::show(settings, "data/dialog.png");
    std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, ConfigDialogResult::Unavailable);
    EXPECT_NE(errors.find("no display for the settings dialog, starting with the default settings"), std::string::npos)
        << errors;
    EXPECT_TRUE(log.contains("Unable to show the settings dialog"));
    EXPECT_EQ(settings.width, 1280);
    EXPECT_EQ(settings.height, 720);
    EXPECT_TRUE(settings.fullscreen);
}
