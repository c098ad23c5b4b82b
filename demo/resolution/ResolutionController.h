#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Picks the scale the scene and its effects are drawn at, from what recent frames cost, so a
// live show keeps its frame rate and gives up sharpness instead. The scale moves over a few
// fixed steps (1 down to the minimum), so the targets are drawn at a handful of sizes only.
//
// Down: as soon as the median of the last three frames at the current step is over the budget,
// to the largest step its cost predicts under 90 % of the budget (cost taken to shrink with the
// pixels, scale squared), several steps at once when the frame is far over. Up: one step, once
// the next step's predicted cost has stayed under 80 % of the budget for UP_FRAMES frames in a
// row. As the prediction for going up is the dearer one (the fixed part of a frame does not
// grow with the pixels), a step up does not land over the budget and bounce back: the gap
// between the two thresholds is the hysteresis. Frames measured at another step than the
// current one (results come in late) are not counted.
class ResolutionController
{
public:
    static constexpr float DEFAULT_MIN_SCALE = 0.5f;
    static constexpr int DOWN_FRAMES = 3;
    static constexpr int UP_FRAMES = 20;
    static constexpr double DOWN_TARGET = 0.9;
    static constexpr double UP_TARGET = 0.8;

    // budgetMs: what a frame may take (the display's refresh interval, or 1/30 s).
    // minScale: the smallest step, 0.25 to 1.
    explicit ResolutionController(double budgetMs, float minScale = DEFAULT_MIN_SCALE);

    // A frame's cost in milliseconds, with the scale it was drawn at.
    void addFrame(double ms, float scale);
    float scale() const { return m_steps[m_step]; }
    // The steps from 1 down, the minimum last.
    const std::vector<float>& steps() const { return m_steps; }
    double budgetMs() const { return m_budgetMs; }
    // How often the scale changed, for the log.
    int64_t changes() const { return m_changes; }

private:
    void moveTo(size_t step);

    std::vector<float> m_steps;
    size_t m_step = 0;
    double m_budgetMs;
    // Costs of the latest frames at the current step, newest last.
    std::deque<double> m_recent;
    int m_upRun = 0;
    int64_t m_changes = 0;
};
