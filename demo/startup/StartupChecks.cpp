/*
 * Finds the data folder and tests that the requested output can be written, handing each failure
 * back as text for the caller to show. findData() describes the places to search, leaves the
 * search to ProgramFolders and words a failure by how the folder was named. checkOutput() picks
 * the check that fits the kind of output asked for.
 */
#include "startup/StartupChecks.h"

#include "app/ProgramFolders.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace StartupChecks {

namespace {

bool isFolder(const fs::path& path)
{
    // The error_code overload makes a path that cannot be examined count as no folder instead of
    // throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The folder a file is written into must exist and take a new file.
bool checkFileFolder(const std::string& file, const char* what, std::string& failure)
{
    // Tested first, because the name of an existing folder could pass both checks on its parent
    // below.
    if (isFolder(file)) {
        failure = "the " + std::string(what) + " " + file + " is a folder; give a file name";
        return false;
    }
    const fs::path parent = fs::path(file).parent_path();
    // A bare name such as shot.png has an empty parent, which stands for the current folder.
    const std::string folder = parent.empty() ? "." : parent.string();
    if (!isFolder(folder)) {
        failure = "no folder " + folder + " to write the " + what + " " + file + " into";
        return false;
    }
    std::string error;
    if (!ProgramFolders::canWriteIn(folder, error)) {
        failure = "unable to write the " + std::string(what) + " " + file + " into " + folder + ": " + error;
        return false;
    }
    return true;
}

// A folder of pictures is made when the first picture is due: its nearest existing folder
// must take it.
bool checkMadeFolder(const std::string& folder, std::string& failure)
{
    fs::path existing = fs::path(folder).lexically_normal();
    // Climbs to the nearest path that exists: for a/b/c with only a present it stops at a. A
    // relative path of which nothing exists ends up empty and becomes the current folder.
    while (!existing.empty() && !pathExists(existing))
        existing = existing.parent_path();
    const std::string base = existing.empty() ? "." : existing.string();
    // The climb can stop at a plain file, and no folder can be made below one.
    if (!isFolder(base)) {
        failure = base + " is not a folder: the pictures cannot go into " + folder;
        return false;
    }
    std::string error;
    if (!ProgramFolders::canWriteIn(base, error)) {
        failure = "unable to write the pictures into " + folder + ": " + base + ": " + error;
        return false;
    }
    return true;
}

} // namespace

DataFound findData(const CommandLine& options)
{
    ProgramFolders::DataSearch search;
    search.chosen = options.dataFolder;
    search.environmentVariable = kDataVariable;
    search.fromProgram = {{"data", "beside the program"}, {KV_DATA_FROM_PROGRAM, "the program's prefix"}};
    search.installed = KV_INSTALLED_DATA_DIR;
    const ProgramFolders::DataSearchResult result = ProgramFolders::findDataFolder(search);

    DataFound found;
    if (!result.folder.empty()) {
        // The closing slash lets Preloader and LoadingScreen append names such as "textures/"
        // directly.
        found.folder = result.folder.ends_with('/') ? result.folder : result.folder + "/";
        found.origin = result.origin;
        return found;
    }
    std::string looked;
    for (const std::string& place : result.looked)
        looked += (looked.empty() ? "" : ", ") + place;
    // The advice follows what the user set: the option first, then the variable, where an empty
    // value counts as unset. Only when neither is given does the message list the places as a
    // search.
    if (!options.dataFolder.empty())
        found.failure = "no data folder " + looked + "; give --data the folder that holds shaders/ and textures/";
    else if (const char* named = std::getenv(kDataVariable); named && *named)
        found.failure = "no data folder " + looked + "; correct or unset " + kDataVariable + ", or pass --data DIR";
    else
        found.failure = "no data folder: looked in " + looked + "; pass --data DIR";
    return found;
}

bool checkOutput(const CommandLine& options, std::string& failure)
{
    // The first kind of output that is set decides, so a single picture is checked before a series
    // and a series before a capture. With none of them nothing is to be written, and the check
    // passes.
    if (options.frameBeat)
        return checkFileFolder(options.output, "picture", failure);
    if (!options.frameBeats.empty())
        return checkMadeFolder(options.output, failure);
    if (options.capture.empty())
        return true;
    if (!checkFileFolder(options.capture, "video", failure))
        return false;
    if (ProgramFolders::findOnPath("ffmpeg").empty()) {
        failure = "--capture needs ffmpeg, found in no folder of PATH; install it (Debian: apt install ffmpeg)";
        return false;
    }
    return true;
}

} // namespace StartupChecks
