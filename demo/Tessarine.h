#pragma once

#include "BeatListSource.h"
#include "BeatSource.h"
#include "FrameStatistics.h"
#include "ProgressLine.h"
#include "Song.h"
#include "SoundDevice.h"

#include "app/ApplicationAdapter.h"
#include "app/CommandLine.h"
#include "rend/AsyncReadback.h"
#include "rend/Device.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class LoadingScreen;
class MakerMode;
class VideoEncoder;

// The show: the engine's application with the demo's dialog, start-up, frame and end.
class Tessarine : public ApplicationAdapter
{
public:
    explicit Tessarine(const CommandLine& options = CommandLine());
    ~Tessarine() override;

    bool showConfigDialog() override;
    bool onInitiate() override;
    void onTerminate() override;
    bool onFrame() override;
    void onKeyDown(int key, int repeat) override;
    void onKeyUp(int key, int repeat) override;
    void onDeactivate() override;
    void onResize(int width, int height) override;

    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    // The show ran but what it was asked to write could not be written.
    bool outputFailed() const { return m_outputFailed; }

    // Where the data tree is, relative to the working directory.
    static constexpr const char* kDataDirectory = "data/";
    static constexpr const char* kSongPath = "data/Tessarine WIP8.mp3";
    static constexpr int kBeatsPerMinute = 160;
    static constexpr float kLastBeat = 720.0f;

    // The part registered for a beat, by class name; "" when none holds it.
    static const char* partNameAt(float beat);

protected:
    bool initiateShow();
    void registerParts();
    // With flashes reduced: the light balls swell and fade instead of flaring up.
    void calmLightBalls();
    bool startMakerMode();
    void startClock();
    bool writeFrame(const std::string& path);
    bool startCapture(int64_t firstFrame);
    bool captureFrame();
    // Hands the oldest frame read back to the encoder.
    bool encodeOldestFrame();
    bool offline() const { return m_options.rendersStills() || !m_options.capture.empty(); }

    CommandLine m_options;
    int m_windowWidth = 0;
    int m_windowHeight = 0;

    RefPtr<Device> m_device;
    RefPtr<SoundDevice> m_soundDevice;
    RefPtr<Song> m_song;
    // The frame asks this for the beat: the song live, a fixed beat for a single picture.
    RefPtr<BeatSource> m_clock;
    // Set while rendering pictures: the clock is this list of beats.
    RefPtr<BeatListSource> m_stills;
    std::FILE* m_frameIndex = nullptr;
    std::unique_ptr<LoadingScreen> m_loadingScreen;
    std::unique_ptr<ProgressLine> m_progress;
    std::unique_ptr<VideoEncoder> m_encoder;
    // With --dev: the keys, readout and live reload; it owns the clock then.
    std::unique_ptr<MakerMode> m_maker;
    RefPtr<AsyncReadback> m_readback;
    FrameStatistics m_statistics;
    float m_endBeat = kLastBeat;
    bool m_outputFailed = false;
    bool m_ended = false;
};
