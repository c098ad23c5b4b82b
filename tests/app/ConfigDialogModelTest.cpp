#include "app/ConfigDialogModel.h"

#include <gtest/gtest.h>

using Resolution = ConfigDialogModel::Resolution;
using Resolutions = std::vector<Resolution>;

namespace {

// The record the show opens the dialog with.
ApplicationSettings showDefaults()
{
    ApplicationSettings settings;
    settings.title = "Tessarine / Vondrel";
    settings.fullscreen = true;
    settings.verticalSync = true;
    settings.alwaysOnTop = true;
    settings.width = 1280;
    settings.height = 720;
    return settings;
}

std::string describe(const Resolutions& list)
{
    std::string text;
    for (const Resolution& r : list)
        text += ConfigDialogModel::resolutionLabel(r) + ", ";
    return text;
}

} // namespace

TEST(ConfigDialogModel, ModeFilter)
{
    struct Case
    {
        const char* name;
        std::vector<DisplayMode> modes;
        int colorBits;
        Resolutions expected;
    };
    const Case cases[] = {
        {"16-bit desktop lists nothing for a 32-bit record",
         {{1920, 1080, 16}, {1280, 720, 16}, {1680, 1050, 16}},
         32,
         {}},
        {"16-bit record on a 16-bit desktop", {{1920, 1080, 16}, {1280, 720, 32}}, 16, {{1920, 1080}}},
        {"wide sizes are listed in the system's order",
         {{1920, 1080, 32}, {1680, 1050, 32}, {1280, 720, 32}},
         32,
         {{1920, 1080}, {1680, 1050}, {1280, 720}}},
        {"5:4 and 4:3 never", {{1280, 1024, 32}, {1024, 768, 32}, {800, 600, 32}, {1600, 1200, 32}}, 32, {}},
        {"integer division: 1366 x 768 yes, 1360 x 768 no", {{1366, 768, 32}, {1360, 768, 32}}, 32, {{1366, 768}}},
        {"640 x 400 is the smallest",
         {{640, 400, 32}, {640, 360, 32}, {624, 390, 32}, {624, 351, 32}, {720, 405, 32}},
         32,
         {{640, 400}, {720, 405}}},
        {"refresh-rate repeats collapse, later repeats stay",
         {{1920, 1080, 32}, {1920, 1080, 32}, {1920, 1080, 32}, {1280, 720, 32}, {1920, 1080, 32}},
         32,
         {{1920, 1080}, {1280, 720}, {1920, 1080}}},
        {"a repeat counts against the last size taken, not the last seen",
         {{1280, 720, 32}, {1280, 720, 16}, {1024, 768, 32}, {1280, 720, 32}},
         32,
         {{1280, 720}}},
        {"a driver reporting a zero-size mode", {{0, 0, 0}, {0, 0, 32}}, 32, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigDialogModel::filterModes(c.modes, c.colorBits), c.expected)
            << c.name << "\n  got: " << describe(ConfigDialogModel::filterModes(c.modes, c.colorBits));
}

TEST(ConfigDialogModel, ModeListStopsAt4096Entries)
{
    std::vector<DisplayMode> modes;
    for (int i = 0; i < 5000; ++i)
        modes.push_back({1280 + 16 * i, (1280 + 16 * i) * 9 / 16, 32});
    Resolutions list = ConfigDialogModel::filterModes(modes, 32);
    ASSERT_EQ(list.size(), 4096u);
    EXPECT_EQ(list.back(), (Resolution{1280 + 16 * 4095, (1280 + 16 * 4095) * 9 / 16}));
}

TEST(ConfigDialogModel, LabelsAndTitle)
{
    ConfigDialogModel model;
    model.initiate(showDefaults(), {{1366, 768, 32}, {1920, 1200, 32}});
    EXPECT_EQ(model.title(), "Tessarine / Vondrel");
    EXPECT_EQ(model.resolutionLabels(), (std::vector<std::string>{"1366 * 768", "1920 * 1200"}));
    EXPECT_EQ(model.samplesLabels(), (std::vector<std::string>{"1x", "2x", "4x", "8x"}));
}

TEST(ConfigDialogModel, InitialSelectionIsTheLastMatchingEntry)
{
    struct Case
    {
        const char* name;
        std::vector<DisplayMode> modes;
        int samples;
        int expectedResolution;
        int expectedSamples;
    };
    const Case cases[] = {
        {"one match", {{1920, 1080, 32}, {1280, 720, 32}}, 1, 1, 0},
        {"two matches: the later one", {{1280, 720, 32}, {1920, 1080, 32}, {1280, 720, 32}}, 4, 2, 2},
        {"only at another depth: nothing", {{1280, 720, 16}, {1920, 1080, 32}}, 8, -1, 3},
        {"empty list, odd sample count: nothing at all", {}, 3, -1, -1},
    };
    for (const Case& c : cases) {
        ApplicationSettings settings = showDefaults();
        settings.samples = c.samples;
        ConfigDialogModel model;
        model.initiate(settings, c.modes);
        EXPECT_EQ(model.selectedResolution(), c.expectedResolution) << c.name;
        EXPECT_EQ(model.selectedSamples(), c.expectedSamples) << c.name;
    }
}

TEST(ConfigDialogModel, InitialCheckBoxes)
{
    struct Case
    {
        bool fullscreen, alwaysOnTop, verticalSync;
        bool shownAlwaysOnTop, alwaysOnTopEnabled;
    };
    // Full screen disables "always on top" but keeps its check mark.
    const Case cases[] = {
        {true, true, true, true, false},
        {true, false, false, false, false},
        {false, true, false, true, true},
        {false, false, true, false, true},
    };
    for (const Case& c : cases) {
        ApplicationSettings settings = showDefaults();
        settings.fullscreen = c.fullscreen;
        settings.alwaysOnTop = c.alwaysOnTop;
        settings.verticalSync = c.verticalSync;
        ConfigDialogModel model;
        model.initiate(settings, {});
        SCOPED_TRACE(testing::Message() << "fullscreen " << c.fullscreen << ", alwaysOnTop " << c.alwaysOnTop
                                        << ", verticalSync " << c.verticalSync);
        EXPECT_EQ(model.fullscreen(), c.fullscreen);
        EXPECT_EQ(model.alwaysOnTop(), c.shownAlwaysOnTop);
        EXPECT_EQ(model.alwaysOnTopEnabled(), c.alwaysOnTopEnabled);
        EXPECT_EQ(model.verticalSync(), c.verticalSync);
    }
}

TEST(ConfigDialogModel, RunRightAwayKeepsDisabledAlwaysOnTop)
{
    ApplicationSettings settings = showDefaults();
    ConfigDialogModel model;
    model.initiate(settings, {{1280, 720, 32}});
    settings.alwaysOnTop = false; // Run writes the box's state, not whatever the record holds
    model.run(settings);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_TRUE(settings.alwaysOnTop);
}

TEST(ConfigDialogModel, FullscreenCouplingSequence)
{
    ConfigDialogModel model;
    model.initiate(showDefaults(), {});

    model.setAlwaysOnTop(false); // disabled: the click is lost
    EXPECT_TRUE(model.alwaysOnTop());

    model.setFullscreen(false); // enabled again, check mark untouched
    EXPECT_TRUE(model.alwaysOnTopEnabled());
    EXPECT_TRUE(model.alwaysOnTop());

    model.setFullscreen(true); // cleared and disabled
    EXPECT_FALSE(model.alwaysOnTopEnabled());
    EXPECT_FALSE(model.alwaysOnTop());

    model.setFullscreen(false); // enabled, but not checked again
    EXPECT_TRUE(model.alwaysOnTopEnabled());
    EXPECT_FALSE(model.alwaysOnTop());

    model.setAlwaysOnTop(true);
    EXPECT_TRUE(model.alwaysOnTop());

    ApplicationSettings settings = showDefaults();
    model.run(settings);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_TRUE(settings.alwaysOnTop);
}

TEST(ConfigDialogModel, RunWritesTheChoices)
{
    ApplicationSettings settings = showDefaults();
    ConfigDialogModel model;
    model.initiate(settings, {{1920, 1080, 32}, {1680, 1050, 32}, {1280, 720, 32}});
    model.selectResolution(1);
    model.selectSamples(2);
    model.setFullscreen(false);
    model.setAlwaysOnTop(false);
    model.setVerticalSync(false);
    EXPECT_TRUE(model.dynamicResolution()) << "on by default";
    model.setDynamicResolution(false);
    model.run(settings);

    EXPECT_EQ(settings.width, 1680);
    EXPECT_EQ(settings.height, 1050);
    EXPECT_EQ(settings.samples, 4);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(settings.alwaysOnTop);
    EXPECT_FALSE(settings.verticalSync);
    EXPECT_FALSE(settings.dynamicResolution);
    // Fields the dialog has no control for are left alone.
    EXPECT_EQ(settings.title, "Tessarine / Vondrel");
    EXPECT_EQ(settings.colorBits, 32);
    EXPECT_FALSE(settings.resizable);
}

TEST(ConfigDialogModel, RunWithoutSelectionKeepsSizeAndSamples)
{
    ApplicationSettings settings = showDefaults();
    settings.samples = 3; // matches no entry, so nothing is selected
    ConfigDialogModel model;
    model.initiate(settings, {{1920, 1080, 32}, {1024, 768, 32}});
    ASSERT_EQ(model.selectedResolution(), -1);
    ASSERT_EQ(model.selectedSamples(), -1);
    model.selectResolution(7); // outside the list: still nothing
    model.selectSamples(-1);
    model.run(settings);
    EXPECT_EQ(settings.width, 1280);
    EXPECT_EQ(settings.height, 720);
    EXPECT_EQ(settings.samples, 3);
}

TEST(ConfigDialogModel, ReduceFlashingIsOffUnlessChosen)
{
    ApplicationSettings settings = showDefaults();
    ConfigDialogModel model;
    model.initiate(settings, {{1280, 720, 32}});
    EXPECT_FALSE(model.reduceFlashing()) << "off when the dialog opens on the show's record";
    model.setReduceFlashing(true);
    model.setFullscreen(false); // the other boxes leave it alone
    model.run(settings);
    EXPECT_TRUE(settings.reduceFlashing);

    // A record that holds it opens with the box checked; unchecking it
    // is the viewer's last word.
    ConfigDialogModel reopened;
    reopened.initiate(settings, {});
    EXPECT_TRUE(reopened.reduceFlashing());
    reopened.setReduceFlashing(false);
    reopened.run(settings);
    EXPECT_FALSE(settings.reduceFlashing);
}
