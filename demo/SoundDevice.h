#pragma once

#include "Sound.h"

#include <SDL_audio.h>

#include <cstdint>
#include <string>

// The audio output: SDL's default device at 44100 Hz, stereo, 16-bit, fed by one Sound.
// Without any usable output it runs on SDL's dummy driver, which consumes samples in
// real time and plays nothing, so the music clock still advances.
class SoundDevice : public Object
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = kChannels * 2;
    // A power of two: SDL 2.26 overruns its own buffer on other sizes.
    static constexpr int kBufferFrames = 1024;

    SoundDevice() = default;
    ~SoundDevice() override;

    // Opens the output named by SDL_AUDIODRIVER (the system default when unset), falling back
    // to the dummy driver, and starts it. False only when not even the dummy driver opens.
    [[nodiscard]] bool initiate();
    // Stops the output and releases the device and SDL's audio driver; done by the destructor.
    void terminate();

    void start();
    void stop();

    // Output latency in milliseconds: the length of the device buffer; 0 until opened.
    std::int32_t latency() const { return m_latency; }
    // The device has been opened and started by this object (and must be freed by it).
    bool started() const { return m_started; }
    bool isRunning() const { return m_running; }
    // Running on the dummy driver: the clock advances, nothing is heard.
    bool isSilent() const { return m_silent; }
    const std::string& driverName() const { return m_driverName; }

    // Makes `sound` the one thing the device plays (null: silence). The device keeps no
    // reference: a sound takes itself off with removeSource() before it dies.
    void setSource(Sound* sound);
    void removeSource(Sound* sound);

    // Holds the audio thread off while the owner touches state shared with render().
    class Lock
    {
    public:
        explicit Lock(const SoundDevice& device);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SDL_AudioDeviceID m_id;
    };

private:
    bool openDriver(const char* driver, std::string& reason);
    void closeDriver();
    static void SDLCALL fill(void* userData, Uint8* stream, int length);

    std::int32_t m_latency = 0;
    bool m_started = false;
    bool m_running = false;
    bool m_silent = false;
    std::string m_driverName;
    SDL_AudioDeviceID m_id = 0;
    Sound* m_source = nullptr; // read by the audio thread under the device lock
};
