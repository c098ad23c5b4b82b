#pragma once

#include "resolution/ResolutionController.h"

#include "app/ApplicationSettings.h"
#include "app/CommandLine.h"
#include "rend/GpuFrameTimer.h"
#include "core/RefPtr.h"

#include <chrono>
#include <memory>
#include <string>

// The scale a run draws its scene at, and for a live show the controller that keeps the frame
// rate by changing it: each frame's cost goes to the controller (ResolutionController) and the
// scale it picks goes to the render targets at the start of the next frame.
//
// A frame's cost is its GPU time from timer queries read a few frames late (no waiting), or,
// on a software rasterizer, the time from one frame's start to the next: there the "GPU" is the
// processor, and part of a frame's drawing (vertex work, triangle set-up) runs on the thread
// that issues it and is outside what the timer query sees.
class DynamicResolution
{
public:
    struct Choice
    {
        // The controller picks the scale; else it stays at `scale`.
        bool controlled = false;
        float scale = 1.0f;
    };
    // What a run draws at: pictures, videos and golden frames at full size unless --scale says
    // otherwise; a live show under the controller unless --scale fixes it or it is switched off
    // (--no-dynamic-resolution, or the dialog's box).
    static Choice choose(const CommandLine& options, const ApplicationSettings& settings);
    // The time a frame may take: the display's refresh interval with vertical sync (60 per
    // second when the display does not say), else a thirtieth of a second.
    static double frameBudgetMs(bool verticalSync, int refreshRate);
    // A renderer string of a rasterizer that runs on the processor.
    static bool softwareRenderer(const std::string& renderer);

    // Needs the render targets. With the controller on, the GPU timer is made unless the
    // frames are timed on the processor.
    void initiate(const Choice& choice, double budgetMs, bool processorTimes);
    void terminate();

    // Sets the targets' scale for the frame about to be drawn (at `beat`), and starts timing
    // it. Each change of scale under the controller goes to the log with its beat.
    void beginFrame(float beat);
    // The frame has been issued: ends its timing and hands the controller what has come in.
    // `counts`: it drew the show (the black frames before the music starts cost nothing and
    // say nothing about the parts).
    void endFrame(bool counts);

    float scale() const { return m_scale; }
    bool controlled() const { return m_controller != nullptr; }
    // The controller's settings and what it did, for the log.
    std::string describe() const;

private:
    void feed(double ms, float scale);

    std::unique_ptr<ResolutionController> m_controller;
    RefPtr<GpuFrameTimer> m_timer;
    float m_scale = 1.0f;
    bool m_processorTimes = false;
    // The scale the targets were set to, and when the frame before began (processor times).
    float m_applied = -1.0f;
    bool m_haveLastStart = false;
    bool m_lastCounts = false;
    std::chrono::steady_clock::time_point m_lastStart;
    int64_t m_measured = 0;
    double m_totalMs = 0.0;
};
