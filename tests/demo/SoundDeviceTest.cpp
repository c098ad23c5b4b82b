/*
 * Takes a sound device through its states without real hardware: fresh, started on SDL's dummy
 * driver, halted and resumed, then torn down by its destructor or by terminate().
 * SDL_GetCurrentAudioDriver() serves as the outside witness, because it returns null once the
 * audio subsystem has shut down. Each driver override is declared before its device and so
 * outlives it.
 */
#include "AudioTesting.h"

#include "SoundDevice.h"

#include <SDL_audio.h>
#include <gtest/gtest.h>

#include <regex>

TEST(SoundDevice, NewDeviceHasNoLatencyAndIsNotStarted)
{
    SoundDevice device;
    EXPECT_EQ(device.latency(), 0);
    EXPECT_FALSE(device.started());
    EXPECT_FALSE(device.isRunning());
}

TEST(SoundDevice, DummyDriverStartsSilentlyWithOneLogLineAndIsFreedOnDestruction)
{
    ScopedAudioDriver driver("dummy");
    LogCapture log;
    {
        // The inner scope ends the device's life while the driver override and the log capture
        // still stand, so the check after it sees what the destructor did.
        SoundDevice device;
        ASSERT_TRUE(device.initiate());
        EXPECT_TRUE(device.started());
        EXPECT_TRUE(device.isRunning());
        EXPECT_TRUE(device.isSilent());
        EXPECT_EQ(device.driverName(), "dummy");
        // One buffer of 1024 frames at 44100 Hz.
        EXPECT_EQ(device.latency(), 23);
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.lines()[0], "Sound output on the dummy audio driver: the show plays silently");
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

        // Stopping only halts the output: started() stays true, so start() resumes without another
        // initiate().
        device.stop();
        EXPECT_FALSE(device.isRunning());
        EXPECT_TRUE(device.started());
        device.start();
        EXPECT_TRUE(device.isRunning());
    }
    EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
}

// No output that opens: the show goes on silently rather than refusing to start.
TEST(SoundDevice, UnavailableOutputFallsBackToTheDummyDriver)
{
    ScopedAudioDriver driver("no-such-audio-driver");
    LogCapture log;
    SoundDevice device;
    ASSERT_TRUE(device.initiate());
    EXPECT_TRUE(device.started());
    EXPECT_TRUE(device.isSilent());
    EXPECT_GT(device.latency(), 0);
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    // SDL's reason is quoted as it comes, whatever its wording.
    EXPECT_TRUE(std::regex_match(log.lines()[0],
        std::regex(R"(No sound output \([^()]+.*\): the show plays silently on the dummy audio driver)")))
        << log.lines()[0];

    device.terminate();
    EXPECT_FALSE(device.started());
    EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
    // A repeated terminate() must do no harm.
    device.terminate();
}
