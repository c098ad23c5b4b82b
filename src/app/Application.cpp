#include "app/Application.h"

#include "app/ProgramFolders.h"
#include "core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

Application::Application(std::string programName, const std::string& logPath) : m_programName(std::move(programName))
{
    m_settings.title = "";
    openLog(logPath);
}

Application::~Application()
{
    Log::destroy();
}

void Application::openLog(const std::string& requested)
{
    Log& log = Log::instance();
    const std::string first = requested.empty() ? "log.txt" : requested;
    if (log.open(first.c_str())) {
        std::error_code error;
        m_logPath = std::filesystem::absolute(first, error).lexically_normal().string();
        return;
    }
    const std::string why = std::strerror(errno);
    // A read-only working folder (an installed program started from anywhere) still gets a log.
    const std::string folder = ProgramFolders::stateFolder(m_programName);
    const std::string fallback = folder + "/log.txt";
    std::string error = "no home folder";
    if (!folder.empty() && ProgramFolders::makeFolders(folder, error)) {
        if (log.open(fallback.c_str())) {
            m_logPath = fallback;
            if (!requested.empty())
                std::fprintf(stderr, "%s: unable to write the log to %s (%s); writing it to %s\n",
                             m_programName.c_str(), requested.c_str(), why.c_str(), fallback.c_str());
            return;
        }
        error = fallback + ": " + std::strerror(errno);
    }
    std::fprintf(stderr, "%s: unable to write a log: %s: %s; %s\n", m_programName.c_str(), first.c_str(), why.c_str(),
                 error.c_str());
}
