#pragma once

#include <cstdio>
#include <string>

// The process-wide log: log.txt written as a tree of sections, one tab per level,
// flushed at every line so the file is complete even after a crash.
class Log
{
public:
    static Log& instance();
    static void destroy();

    // Opens (truncating) the file; a file that cannot be opened drops every write.
    bool open(const char* path);
    bool isOpen() const { return m_file != nullptr; }

    void beginSection(const std::string& name);
    void endSection(const std::string& name);
    void writeLine(const std::string& text);
    void writeFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The failed expression on its own line, then what to fix (when given) on the next.
    void reportAssertion(const char* file, const char* function, int line, const char* expression,
                         const char* fix = nullptr);

    int depth() const { return m_depth; }
    // The last line written by writeLine or writeFormatted (sections aside): what a step that
    // failed said last, for the message that tells the user.
    const std::string& lastMessage() const { return m_lastMessage; }

private:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void writeIndented(int depth, const char* text);

    int m_depth = 0;
    std::FILE* m_file = nullptr;
    std::string m_lastMessage;
};
