#include "SoundDevice.h"

#include "core/Assert.h"
#include "core/Log.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

SoundDevice::~SoundDevice()
{
    terminate();
}

bool SoundDevice::initiate()
{
    ASSERT(!m_started);
    std::string reason;
    if (openDriver(nullptr, reason)) {
        if (m_silent)
            Log::instance().writeLine("Sound output on the dummy audio driver: the show plays silently");
        else
            Log::instance().writeFormatted("Sound output \"%s\": %d Hz stereo, latency %d ms",
                m_driverName.c_str(), kSampleRate, m_latency);
    } else {
        // A show that refuses to start on a machine without sound is worse than a silent one.
        std::string dummyReason;
        if (!openDriver("dummy", dummyReason)) {
            Log::instance().writeFormatted("No sound output (%s), not even the dummy driver (%s)",
                reason.c_str(), dummyReason.c_str());
            return false;
        }
        Log::instance().writeFormatted("No sound output (%s): the show plays silently on the dummy audio driver",
            reason.c_str());
    }
    m_started = true;
    start();
    return true;
}

void SoundDevice::terminate()
{
    if (!m_started)
        return;
    stop();
    closeDriver();
    m_started = false;
}

bool SoundDevice::openDriver(const char* driver, std::string& reason)
{
    // SoundDevice owns SDL's audio driver: SDL_AudioInit is the one call that names it.
    if (SDL_AudioInit(driver) != 0) {
        reason = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SoundDevice::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Rate, format and channels stay ours (SDL converts); the buffer is what the device has.
    m_id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (m_id == 0) {
        reason = SDL_GetError();
        SDL_AudioQuit();
        return false;
    }
    m_latency = static_cast<std::int32_t>(std::lround(obtained.samples * 1000.0 / obtained.freq));
    m_driverName = SDL_GetCurrentAudioDriver();
    m_silent = m_driverName == "dummy";
    return true;
}

void SoundDevice::closeDriver()
{
    // Closing waits for the audio thread, so no render() runs after this.
    SDL_CloseAudioDevice(m_id);
    m_id = 0;
    SDL_AudioQuit();
}

void SoundDevice::start()
{
    if (m_id == 0 || m_running)
        return;
    SDL_PauseAudioDevice(m_id, 0);
    m_running = true;
}

void SoundDevice::stop()
{
    if (m_id == 0 || !m_running)
        return;
    // Pausing takes the device lock: once it returns no render() is in flight.
    SDL_PauseAudioDevice(m_id, 1);
    m_running = false;
    Lock lock(*this);
    if (m_source)
        m_source->onDeviceStopped();
}

void SoundDevice::setSource(Sound* sound)
{
    Lock lock(*this);
    m_source = sound;
}

void SoundDevice::removeSource(Sound* sound)
{
    Lock lock(*this);
    if (m_source == sound)
        m_source = nullptr;
}

void SDLCALL SoundDevice::fill(void* userData, Uint8* stream, int length)
{
    SoundDevice* device = static_cast<SoundDevice*>(userData);
    if (device->m_source)
        device->m_source->render(reinterpret_cast<std::int16_t*>(stream), length / kBytesPerFrame);
    else
        std::memset(stream, 0, static_cast<size_t>(length));
}

SoundDevice::Lock::Lock(const SoundDevice& device) : m_id(device.m_id)
{
    if (m_id != 0)
        SDL_LockAudioDevice(m_id);
}

SoundDevice::Lock::~Lock()
{
    if (m_id != 0)
        SDL_UnlockAudioDevice(m_id);
}
