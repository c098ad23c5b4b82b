#include "app/ProgramFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ProgramFolders {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string absolute(const std::string& path)
{
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return (error ? fs::path(path) : full).lexically_normal().string();
}

} // namespace

std::string executableFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}

std::string stateFolder(const std::string& program)
{
    const std::string state = environment("XDG_STATE_HOME");
    if (!state.empty() && state.front() == '/')
        return (fs::path(state) / program).string();
    const std::string home = homeFolder();
    if (home.empty())
        return "";
    return (fs::path(home) / ".local" / "state" / program).string();
}

bool makeFolders(const std::string& path, std::string& error)
{
    fs::path made;
    for (const fs::path& part : fs::path(path).lexically_normal()) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = made.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!isFolder(path)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

bool canWriteIn(const std::string& folder, std::string& error)
{
    std::string probe = (fs::path(folder.empty() ? "." : folder) / ".write-probe-XXXXXX").string();
    const int file = mkstemp(probe.data());
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(file);
    unlink(probe.c_str());
    return true;
}

DataSearchResult findDataFolder(const DataSearch& search)
{
    DataSearchResult result;
    auto look = [&](const std::string& folder, const std::string& why) {
        const std::string place = absolute(folder);
        const std::string entry = place + " (" + why + ")";
        for (const std::string& seen : result.looked)
            if (seen.starts_with(place + " ("))
                return false;
        result.looked.push_back(entry);
        if (!isFolder(place))
            return false;
        result.folder = place;
        result.origin = why;
        return true;
    };
    // A place the user named is the only one: another folder found instead would play
    // something other than what was asked for.
    if (!search.chosen.empty()) {
        look(search.chosen, "--data");
        return result;
    }
    const std::string named = search.environmentVariable.empty() ? "" : environment(search.environmentVariable.c_str());
    if (!named.empty()) {
        look(named, search.environmentVariable);
        return result;
    }
    const std::string program = executableFolder();
    if (!program.empty())
        for (const DataSearch::Relative& relative : search.fromProgram)
            if (look((fs::path(program) / relative.path).string(), relative.why))
                return result;
    if (!search.installed.empty())
        look(search.installed, "the prefix it was built for");
    return result;
}

std::string findOnPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : "";
    std::string path = environment("PATH");
    if (!std::getenv("PATH"))
        path = "/bin:/usr/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        // An empty entry is the working folder, as for the shell.
        const std::string folder = end == start ? "." : path.substr(start, end - start);
        const std::string candidate = folder + "/" + name;
        struct stat info = {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

} // namespace ProgramFolders
