#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Files by path with the modification time and size last seen. A poll reports the ones
// that changed since; it only asks the file system, so a few polls a second cost nothing
// worth a thread. A file that disappears is reported when it comes back, so an editor
// that saves by replacing the file is seen once, when the new file is there.
class FileWatcher
{
public:
    // Watches the path from its state now; watching it again takes that state anew.
    void watch(const std::string& path);
    bool watches(const std::string& path) const { return m_files.contains(path); }
    std::size_t size() const { return m_files.size(); }

    // The watched paths that changed since the last poll (or since watch), in path order.
    std::vector<std::string> poll();

private:
    struct Stamp
    {
        bool exists = false;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& path);

    std::map<std::string, Stamp> m_files;
};
