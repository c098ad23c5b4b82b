#pragma once

#include "support/LogCapture.h"
#include "support/Mp3Fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// Names SDL's audio driver for one test and puts back whatever was set before.
class ScopedAudioDriver
{
public:
    explicit ScopedAudioDriver(const char* driver)
    {
        if (const char* previous = std::getenv("SDL_AUDIODRIVER"))
            m_previous = previous;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver()
    {
        if (m_previous)
            setenv("SDL_AUDIODRIVER", m_previous->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> m_previous;
};

// Encodes the tone into `dir` and returns the file's path.
inline std::string writeTone(const TempDir& dir, const std::string& name, const Mp3Tone& tone)
{
    std::string bytes = encodeMp3(tone);
    EXPECT_FALSE(bytes.empty()) << "LAME refused the tone for " << name;
    dir.write(name, bytes);
    return dir.file(name);
}
