#include "rend/PassTimer.h"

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
    m_passes.push_back({m_name.empty() ? std::string("clear") : m_name, ms});
    m_name.clear();
    m_start = now;
}
