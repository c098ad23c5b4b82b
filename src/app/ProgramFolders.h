#pragma once

#include <string>
#include <vector>

// Where a program on the engine finds its files on Linux, whatever its working folder: its
// data beside it in a build tree or in its install prefix's share folder, its own state
// under the user's state folder, helper programs on the search path.
namespace ProgramFolders {

// The folder of the running program, links resolved; empty when the system does not say.
std::string executableFolder();

// $XDG_STATE_HOME/<program> when that variable holds an absolute path (the base directory
// rules ignore a relative one), else ~/.local/state/<program>; empty without a home.
std::string stateFolder(const std::string& program);

// Makes the folder and any missing one above it (new ones private to the user, as the base
// directory rules ask); false with the system's reason.
[[nodiscard]] bool makeFolders(const std::string& path, std::string& error);

// True when a new file can be made in `folder` now: one is made and removed again, so a
// read-only mount or missing permission shows up as it would for the real file.
bool canWriteIn(const std::string& folder, std::string& error);

// Where to look for the data folder, in order.
struct DataSearch
{
    // Named by the user (an option): then the only place looked at.
    std::string chosen;
    // The environment variable that may name it: when set, the only place looked at.
    std::string environmentVariable;
    // Relative to the program's folder, each with why it is looked at: beside it in a build
    // tree ("data"), then in the install layout ("../share/<program>"), so an installed tree
    // works wherever it was put.
    struct Relative
    {
        std::string path;
        std::string why;
    };
    std::vector<Relative> fromProgram;
    // The data folder of the prefix the build was configured for.
    std::string installed;
};

struct DataSearchResult
{
    // The first place that is a folder, absolute; empty when none is.
    std::string folder;
    // Every place looked at, in order, each "path (why)": for the message when none is found.
    std::vector<std::string> looked;
    // Why the found folder was looked at, as in `looked`.
    std::string origin;
};

DataSearchResult findDataFolder(const DataSearch& search);

// The executable file `name` in the first folder of $PATH that holds one (as the shell and
// posix_spawnp find it; "/bin:/usr/bin" without PATH); empty when none does.
std::string findOnPath(const std::string& name);

} // namespace ProgramFolders
