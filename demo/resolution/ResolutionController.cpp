/*
 * Turns frame costs into an index into m_steps, a falling list of scales fixed at construction.
 * addFrame tries the way down first, then the way up, and moveTo clears both histories so that
 * costs from one step are not judged at another.
 */
#include "resolution/ResolutionController.h"

#include <algorithm>
#include <cmath>

namespace {

// Eighths of the window's size each way: a step costs about a fifth less than the one above.
constexpr float kSteps[] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f};

double median3(const std::deque<double>& recent)
{
    // Needs three entries, which addFrame checks; 30, 10 and 20 give max(10, min(30, 20)) = 20, so
    // one slow frame alone changes nothing.
    double a = recent[recent.size() - 1];
    double b = recent[recent.size() - 2];
    double c = recent[recent.size() - 3];
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

} // namespace

ResolutionController::ResolutionController(double budgetMs, float minScale) : m_budgetMs(budgetMs)
{
    minScale = std::clamp(minScale, 0.25f, 1.0f);
    for (float step : kSteps)
        if (step > minScale + 1e-4f)
            m_steps.push_back(step);
    m_steps.push_back(minScale);
}

void ResolutionController::moveTo(size_t step)
{
    if (step == m_step)
        return;
    m_step = step;
    m_recent.clear();
    m_upRun = 0;
    ++m_changes;
}

void ResolutionController::addFrame(double ms, float scale)
{
    const float current = m_steps[m_step];
    if (std::abs(scale - current) > 1e-4f)
        return;
    m_recent.push_back(ms);
    if (m_recent.size() > DOWN_FRAMES)
        m_recent.pop_front();

    if (m_recent.size() == DOWN_FRAMES && m_step + 1 < m_steps.size()) {
        const double cost = median3(m_recent);
        if (cost > m_budgetMs) {
            size_t step = m_step + 1;
            // With a 16 ms budget and 30 ms at scale 1, the predictions are 23.0, 16.9 and 11.7
            // ms; the last is within 14.4, so it goes to 0.625. The smallest step is taken even if
            // its prediction is over.
            while (step + 1 < m_steps.size()) {
                const double ratio = m_steps[step] / current;
                if (cost * ratio * ratio <= DOWN_TARGET * m_budgetMs)
                    break;
                ++step;
            }
            moveTo(step);
            return;
        }
    }
    if (m_step == 0)
        return;
    const double ratio = m_steps[m_step - 1] / current;
    // From 0.625 to 0.75 the cost grows 1.44 times, so with 16 ms a frame must stay below about
    // 8.9 ms; one dearer frame restarts the run.
    if (ms * ratio * ratio <= UP_TARGET * m_budgetMs)
        ++m_upRun;
    else
        m_upRun = 0;
    if (m_upRun >= UP_FRAMES)
        moveTo(m_step - 1);
}
