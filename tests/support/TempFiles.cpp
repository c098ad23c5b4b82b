/*
 * Builds a name pattern in the temporary folder and lets mkstemp or mkdtemp fill it in and create
 * the entry in one step, so no other process can take the name in between. A failure gives an
 * empty string; removing what was made is left to the caller.
 */
#include "support/TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The pattern mkstemp and mkdtemp fill in, as a writable buffer.
std::vector<char> pattern(const std::string& prefix)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    const std::string path = (folder / (prefix + "XXXXXX")).string();
    // The extra byte copies the terminating zero, which the C functions need.
    return std::vector<char>(path.c_str(), path.c_str() + path.size() + 1);
}

} // namespace

std::string makeTemporaryFile(const std::string& prefix)
{
    std::vector<char> path = pattern(prefix);
    int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    return path.data();
}

std::string makeTemporaryDirectory(const std::string& prefix)
{
    std::vector<char> path = pattern(prefix);
    return mkdtemp(path.data()) ? std::string(path.data()) : std::string();
}
