#include "io/FileWatcher.h"

#include <system_error>

FileWatcher::Stamp FileWatcher::stampOf(const std::string& path)
{
    Stamp stamp;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error)
        return Stamp();
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return Stamp();
    stamp.exists = true;
    return stamp;
}

void FileWatcher::watch(const std::string& path)
{
    m_files[path] = stampOf(path);
}

std::vector<std::string> FileWatcher::poll()
{
    std::vector<std::string> changed;
    for (auto& [path, seen] : m_files) {
        const Stamp now = stampOf(path);
        if (now == seen)
            continue;
        // Gone: nothing to read yet. Remember it as gone, so its return is a change.
        if (now.exists)
            changed.push_back(path);
        seen = now;
    }
    return changed;
}
