/*
 * Gathers what each frame costs and turns the sums into text for the log. beginFrame() sets one
 * start time, and endFrame() and finishedFrame() each append the milliseconds since then to a list
 * of their own. Call counts are summed by kind and pass times by name; dividing by the number of
 * frames waits until a text is asked for.
 */
#include "FrameStatistics.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr const char* kCallNames[DEVICE_CALL_COUNT] = {"state",       "program", "texture", "buffer",
                                                       "framebuffer", "uniform", "clear",   "draw"};

double elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Takes the list by value because sorting reorders it. The median is the element at index size /
// 2: of 1, 2, 5 and 9 ms it is 5, and the worst is 9. An empty list gives "", which drops the
// clause from the line.
std::string medianAndWorst(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return "";
    std::sort(ms.begin(), ms.end());
    char text[96];
    std::snprintf(text, sizeof text, "; %s median %.2f ms, worst %.2f ms", what, ms[ms.size() / 2], ms.back());
    return text;
}

} // namespace

void FrameStatistics::endFrame(const DeviceCounters& counters)
{
    m_submit.push_back(elapsedMs(m_start));
    for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
        m_issued[k] += counters.issued[k];
        m_filtered[k] += counters.filtered[k];
        m_redundant[k] += counters.redundant[k];
    }
    m_stale += counters.stale;
}

void FrameStatistics::finishedFrame()
{
    m_finished.push_back(elapsedMs(m_start));
}

std::string FrameStatistics::describe() const
{
    if (m_submit.empty())
        return "no frames";
    // Never zero after the check above: 36 state calls issued over 3 frames show as 12.0.
    const double n = static_cast<double>(m_submit.size());
    std::string out = std::to_string(m_submit.size()) + " frames" + medianAndWorst("submit", m_submit) +
                      medianAndWorst("finished", m_finished) + "; issued per frame:";
    char text[64];
    const uint64_t* lists[] = {m_issued, m_filtered, m_redundant};
    for (int pass = 0; pass < (m_audited ? 3 : 2); ++pass) {
        if (pass > 0)
            out += pass == 1 ? "; filtered:" : "; redundant in all frames:";
        const uint64_t* values = lists[pass];
        // Redundant calls are counted whole: a single one must show.
        const double per = pass == 2 ? 1.0 : n;
        for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
            std::snprintf(text, sizeof text, pass == 2 ? " %s %.0f" : " %s %.1f", kCallNames[k],
                          static_cast<double>(values[k]) / per);
            out += text;
        }
    }
    if (m_audited)
        out += "; stale " + std::to_string(m_stale);
    return out;
}

void FrameStatistics::addPasses(const std::vector<PassTime>& passes)
{
    // Counts the frame even when its list is empty, because describePasses() averages over all
    // timed frames: 20 ms in one of two frames reads as 10.00 ms x0.5.
    ++m_timedFrames;
    for (const PassTime& pass : passes) {
        PassTotal& total = m_passes[pass.name];
        total.ms += pass.ms;
        ++total.count;
    }
}

std::string FrameStatistics::describePasses() const
{
    if (m_timedFrames == 0)
        return "";
    // The map is ordered by name, so its entries are copied out to be sorted by total time.
    std::vector<std::pair<std::string, PassTotal>> order(m_passes.begin(), m_passes.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    // Shares are of the timed passes' sum: totals of 30 and 10 ms give 75% and 25%.
    double all = 0.0;
    for (const auto& entry : order)
        all += entry.second.ms;
    const double n = static_cast<double>(m_timedFrames);
    std::string out = "passes per frame:";
    char text[160];
    for (size_t i = 0; i < order.size(); ++i) {
        const PassTotal& total = order[i].second;
        std::snprintf(text, sizeof text, "%s %s %.2f ms %.0f%% x%.3g", i ? "," : "", order[i].first.c_str(),
                      total.ms / n, all > 0.0 ? 100.0 * total.ms / all : 0.0, static_cast<double>(total.count) / n);
        out += text;
    }
    return out;
}
