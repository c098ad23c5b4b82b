#include "ProgressLine.h"

#include <unistd.h>

ProgressLine::ProgressLine(std::FILE* out, float lastBeat)
    : m_out(out), m_terminal(isatty(fileno(out)) != 0), m_lastBeat(lastBeat)
{
}

std::string ProgressLine::format(const std::string& part, float beat, float lastBeat, double fps)
{
    char rate[32] = "    - fps";
    if (fps > 0.0)
        std::snprintf(rate, sizeof rate, "%5.1f fps", fps);
    char text[128];
    std::snprintf(text, sizeof text, "%-14s beat %6.1f / %.0f  %s", part.empty() ? "-" : part.c_str(),
                  static_cast<double>(beat), static_cast<double>(lastBeat), rate);
    return text;
}

void ProgressLine::frame(const char* part, float beat)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!m_started) {
        m_started = true;
        m_windowStart = now;
        m_lastWrite = now - seconds(1);
    }
    ++m_framesInWindow;
    const double window = duration<double>(now - m_windowStart).count();
    if (window >= 1.0) {
        m_fps = m_framesInWindow / window;
        m_framesInWindow = 0;
        m_windowStart = now;
    }
    m_beat = beat;
    m_unwritten = true;
    const bool newPart = m_part != part;
    if (newPart)
        m_part = part;
    if (m_terminal) {
        if (now - m_lastWrite >= milliseconds(250)) {
            m_lastWrite = now;
            write(true);
        }
    } else if (newPart) {
        write(false);
    }
}

void ProgressLine::finish()
{
    if (!m_started)
        return;
    if (m_unwritten)
        write(m_terminal);
    if (m_terminal)
        std::fputc('\n', m_out);
    std::fflush(m_out);
}

void ProgressLine::write(bool inPlace)
{
    const std::string text = format(m_part, m_beat, m_lastBeat, m_fps);
    if (inPlace)
        std::fprintf(m_out, "\r%s\033[K", text.c_str());
    else
        std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
    m_unwritten = false;
}
