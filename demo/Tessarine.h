#pragma once

#include "BeatListSource.h"
#include "BeatSource.h"
#include "CapturePlan.h"
#include "FrameStatistics.h"
#include "ProgressLine.h"
#include "Song.h"
#include "SoundDevice.h"
#include "resolution/DynamicResolution.h"
#include "output/VideoEncoder.h"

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

    // The music, in the data tree.
    static constexpr const char* kSongPath = "data/Tessarine WIP8.mp3";
    static constexpr int kBeatsPerMinute = 160;
    static constexpr float kLastBeat = 720.0f;

    // The part registered for a beat, by class name; "" when none holds it.
    static const char* partNameAt(float beat);

    // --capture with --join: the segments put together with the music; false with one line.
    static bool joinSegments(const CommandLine& options);

protected:
    // Finds the data and checks the output before any window: false with the reason reported.
    bool prepare();
    bool initiateShow();
    // Reports the start-up step that failed with what it logged last; false.
    bool stepFailed(const std::string& step);
    // --loop: the show starts again from its first beat.
    void startRound();
    void registerParts();
    // With flashes reduced: the light balls swell and fade instead of flaring up.
    void calmLightBalls();
    bool startMakerMode();
    void startResolution();
    void startClock();
    bool writeFrame(const std::string& path);
    static VideoEncoder::Settings encoderSettings(const CommandLine& options, const CapturePlan& plan);
    bool startCapture();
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
    // The scale the scene is drawn at, and its controller in a live show.
    DynamicResolution m_resolution;
    CapturePlan m_capture;
    float m_endBeat = kLastBeat;
    bool m_outputFailed = false;
    bool m_ended = false;
    int m_round = 0;
    // The data tree is a build tree's, beside the program.
    bool m_dataBesideProgram = false;
};
