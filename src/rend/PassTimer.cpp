/*
 * Cuts a frame into back-to-back intervals: each endPass() charges the time since the last
 * boundary, which then moves to now.
 */
#include "rend/PassTimer.h"

namespace {

constexpr const char* PROCESSOR = "processor";

} // namespace

void PassTimer::beginFrame()
{
    m_passes.clear();
    m_name.clear();
    m_start = std::chrono::steady_clock::now();
}

void PassTimer::drew(const std::string& name)
{
    if (m_name.empty())
        m_name = name;
}

void PassTimer::endPass()
{
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - m_start).count();
    // Undrawn stretches merge: 2 ms then 3 ms become one 5 ms entry.
    if (m_name.empty() && !m_passes.empty() && m_passes.back().name == PROCESSOR)
        m_passes.back().ms += ms;
    else
        m_passes.push_back({m_name.empty() ? std::string(PROCESSOR) : m_name, ms});
    m_name.clear();
    m_start = now;
}
