// The maker's keys as commands, with no display: a key, the beat shown and what came
// before give a jump, a pause or a loop.
#include "maker/MakerControls.h"

#include "app/KeyCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Command = MakerControls::Command;

MakerControls showControls()
{
    return MakerControls({{"Space", {0, 192}},
                          {"WaterIsland", {192, 400}},
                          {"Awakening", {400, 528}},
                          {"ChargeAndBlast", {528, 656}},
                          {"Vondrel", {656, 720}}},
                         720.0f);
}

Command seek(float beat)
{
    return {Command::SEEK, beat};
}

constexpr Command kNothing{};

} // namespace

TEST(MakerControls, KeysJumpToExactBarsPartsAndLoops)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> before; // keys pressed and released first, at their beats
        bool shift;
        int key;
        float beat;
        Command expected;
        std::optional<BeatRange> loop; // the loop after the key
    };
    const Case cases[] = {
        {"right: the next bar line", {}, false, KEY_RIGHT, 13.37f, seek(16), {}},
        {"right from a bar line: the one after", {}, false, KEY_RIGHT, 16.0f, seek(20), {}},
        {"shift right: four bar lines on", {}, true, KEY_RIGHT, 13.37f, seek(28), {}},
        {"left: the bar line behind", {}, false, KEY_LEFT, 13.37f, seek(12), {}},
        {"left from a bar line: the one before", {}, false, KEY_LEFT, 12.0f, seek(8), {}},
        {"left just after landing keeps going back", {}, false, KEY_LEFT, 12.3f, seek(8), {}},
        {"left half a beat after a line: that line", {}, false, KEY_LEFT, 12.6f, seek(12), {}},
        {"shift left: four bar lines back", {}, true, KEY_LEFT, 13.37f, seek(0), {}},
        {"left near the start stops at 0", {}, false, KEY_LEFT, 0.2f, seek(0), {}},
        {"right into the end is refused", {}, false, KEY_RIGHT, 718.0f, kNothing, {}},
        {"page down: the next part", {}, false, KEY_PAGEDOWN, 100.0f, seek(192), {}},
        {"page down from a part's start", {}, false, KEY_PAGEDOWN, 192.0f, seek(400), {}},
        {"page down in the last part", {}, false, KEY_PAGEDOWN, 700.0f, kNothing, {}},
        {"page up: the part before", {}, false, KEY_PAGEUP, 450.0f, seek(192), {}},
        {"page up from a part's start", {}, false, KEY_PAGEUP, 192.0f, seek(0), {}},
        {"page up in the first part", {}, false, KEY_PAGEUP, 100.0f, seek(0), {}},
        {"page up past the end: the last part", {}, false, KEY_PAGEUP, 720.0f, seek(656), {}},
        {"home", {}, false, KEY_HOME, 333.3f, seek(0), {}},
        {"space pauses or resumes", {}, false, KEY_SPACE, 50.0f, {Command::PAUSE_OR_RESUME, 50.0f}, {}},
        {"L with no marks loops the part playing", {}, false, 'l', 250.0f, kNothing, BeatRange{192, 400}},
        {"L loops the marks, on whole beats, and goes there", {{'[', 95.6f}, {']', 128.2f}}, false, 'L', 200.0f,
         seek(96), BeatRange{96, 128}},
        {"marks set end first", {{']', 100.0f}, {'[', 90.2f}}, false, 'l', 95.0f, kNothing, BeatRange{90, 100}},
        {"a start after the end drops the end: the part loops", {{']', 128.0f}, {'[', 130.0f}}, false, 'l', 150.0f,
         kNothing, BeatRange{0, 192}},
        {"L again stops looping", {{'l', 250.0f}}, false, 'l', 260.0f, kNothing, {}},
        {"new marks move a running loop", {{'l', 250.0f}, {'[', 300.0f}}, false, ']', 320.0f, kNothing,
         BeatRange{300, 320}},
        {"one new mark leaves a running loop", {{'l', 250.0f}}, false, '[', 300.0f, kNothing, BeatRange{192, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakerControls controls = showControls();
        for (const auto& [key, beat] : c.before) {
            controls.keyDown(key, beat);
            controls.keyUp(key);
        }
        if (c.shift)
            controls.keyDown(KEY_LSHIFT, c.beat);
        EXPECT_EQ(controls.keyDown(c.key, c.beat), c.expected);
        EXPECT_EQ(controls.loop(), c.loop);
    }
}

TEST(MakerControls, HeldKeysRepeatJumpsButNotToggles)
{
    MakerControls controls = showControls();
    EXPECT_EQ(controls.keyDown(KEY_SPACE, 10.0f).kind, Command::PAUSE_OR_RESUME);
    EXPECT_EQ(controls.keyDown(KEY_SPACE, 10.0f), kNothing) << "the keyboard repeating Space";
    controls.keyUp(KEY_SPACE);
    EXPECT_EQ(controls.keyDown(KEY_SPACE, 10.0f).kind, Command::PAUSE_OR_RESUME);

    EXPECT_EQ(controls.keyDown(KEY_RIGHT, 10.0f), seek(12));
    EXPECT_EQ(controls.keyDown(KEY_RIGHT, 12.0f), seek(16)) << "holding Right scrubs on";

    ASSERT_EQ(controls.keyDown('l', 10.0f), kNothing);
    ASSERT_EQ(controls.keyDown('l', 10.0f), kNothing);
    EXPECT_EQ(controls.loop(), (BeatRange{0, 192})) << "a held L must not switch the loop off again";

    // Shift counts while held, and a lost keyboard forgets it.
    controls.keyDown(KEY_RSHIFT, 0.0f);
    EXPECT_EQ(controls.keyDown(KEY_LEFT, 40.0f), seek(24));
    controls.keyUp(KEY_RSHIFT);
    EXPECT_EQ(controls.keyDown(KEY_LEFT, 40.0f), seek(36)) << "Left still held: a repeat, one bar now";
    controls.keyDown(KEY_LSHIFT, 0.0f);
    controls.releaseKeys();
    EXPECT_EQ(controls.keyDown(KEY_RIGHT, 40.0f), seek(44));
}

TEST(MakerControls, LoopWrapsWhenPlaybackRunsIntoItsEnd)
{
    MakerControls controls = showControls();
    controls.keyDown('[', 96.0f);
    controls.keyDown(']', 128.0f);
    EXPECT_EQ(controls.wrap(127.0f, 128.5f), std::nullopt) << "not looping yet";
    controls.keyDown('l', 100.0f);
    struct Case
    {
        float previous, beat;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {96.0f, 96.1f, std::nullopt},   {127.9f, 127.99f, std::nullopt}, {127.9f, 128.0f, 96.0f},
        {120.0f, 131.5f, 96.0f},        {40.0f, 45.0f, std::nullopt},    {95.9f, 96.2f, std::nullopt},
        // A jump past the loop (Page Down, Right) plays on where it went.
        {192.0f, 192.1f, std::nullopt}, {128.0f, 128.2f, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls.wrap(c.previous, c.beat), c.expected) << c.previous << " to " << c.beat;
    EXPECT_EQ(controls.partAt(191.9f)->name, "Space");
    EXPECT_EQ(controls.partAt(192.0f)->name, "WaterIsland");
    EXPECT_EQ(controls.partAt(720.0f), nullptr);
}
