#pragma once

#include "rend/Device.h"
#include "core/RefPtr.h"

#include <chrono>
#include <functional>
#include <string>

// The picture shown while the show loads: faded in, kept up with a progress bar that
// moves as groups of resources arrive, faded out, then removed from the libraries.
class LoadingScreen
{
public:
    // `present` shows the drawn frame (the application's buffer swap).
    LoadingScreen(std::string dataDirectory, std::function<void()> present);

    // The picture ("loading.jpg") and program ("loading") into their libraries. False when
    // the picture does not load or the program does not link.
    bool load();
    // Needs the settings' size; both steps draw 32 frames 25 ms apart unless told not to wait.
    void fadeIn(RefPtr<Device>& device, int width, int height, bool wait);
    void fadeOut(RefPtr<Device>& device, int width, int height, bool wait);
    // Redraws at full brightness with the bar at `progress` (0..1), at most about 15 times
    // a second so that showing progress costs little of the loading time.
    void showProgress(RefPtr<Device>& device, int width, int height, float progress);
    // Takes the picture and program out of their libraries.
    static void remove();

    // One frame: brightness b in 0..1, progress below 0 hides the bar. Nothing is cleared first.
    void draw(RefPtr<Device>& device, int width, int height, float brightness, float progress);

    static constexpr int kFadeFrames = 32;
    static constexpr int kFadeStepMilliseconds = 25;

private:
    std::string m_data;
    std::function<void()> m_present;
    float m_progress = 0.0f;
    std::chrono::steady_clock::time_point m_lastDraw;
};
