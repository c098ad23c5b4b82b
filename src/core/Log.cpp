#include "core/Log.h"

#include <cstdarg>

namespace {
Log* s_log = nullptr;
}

Log& Log::instance()
{
    if (!s_log)
        s_log = new Log();
    return *s_log;
}

void Log::destroy()
{
    delete s_log;
    s_log = nullptr;
}

Log::~Log()
{
    if (m_file)
        std::fclose(m_file);
}

bool Log::open(const char* path)
{
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path, "w");
    return m_file != nullptr;
}

void Log::writeIndented(int depth, const char* text)
{
    if (!m_file)
        return;
    for (int i = 0; i < depth; ++i)
        std::fputc('\t', m_file);
    std::fputs(text, m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

void Log::beginSection(const std::string& name)
{
    writeIndented(m_depth, ("[ " + name + " ]").c_str());
    ++m_depth;
}

void Log::endSection(const std::string& name)
{
    --m_depth;
    writeIndented(m_depth, ("[ " + name + " ]").c_str());
}

void Log::writeLine(const std::string& text)
{
    m_lastMessage = text;
    writeIndented(m_depth, text.c_str());
}

void Log::writeFormatted(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    m_lastMessage = buffer;
    writeIndented(m_depth, buffer);
}

void Log::reportAssertion(const char* file, const char* function, int line, const char* expression, const char* fix)
{
    char location[1024];
    std::snprintf(location, sizeof(location), "%s : %s +%d", file, function, line);
    writeIndented(m_depth, location);
    writeIndented(m_depth + 1, expression);
    if (fix)
        writeIndented(m_depth + 1, fix);
}
