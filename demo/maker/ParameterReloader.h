#pragma once

#include "Part.h"

#include "io/FileWatcher.h"
#include "io/ReloadResult.h"
#include "core/RefPtr.h"

#include <map>
#include <string>
#include <vector>

// Live editing of the parts' parameters: when a part's readable source
// <source dir><Part>.params changes, the parameter compiler (the paramgen tool) builds
// <data dir><Part>.dat again and the part re-reads it. The new file replaces the old one
// whole, and only when it compiled: a source with a mistake leaves the part as it was.
class ParameterReloader
{
public:
    // Both directories end in a slash; `compiler` is the path of the paramgen program.
    ParameterReloader(std::string sourceDirectory, std::string dataDirectory, std::string compiler);

    void watch(const std::string& partName, const RefPtr<Part>& part);
    // Compiles and reloads every watched part whose source changed since the last poll.
    std::vector<ReloadResult> poll();

    // Runs a program with its arguments and waits for it; what it wrote to its output and
    // error streams goes to `output`. Its exit status, or -1 when it could not be run.
    static int runProgram(const std::vector<std::string>& arguments, std::string& output);

private:
    ReloadResult reload(const std::string& name, const RefPtr<Part>& part);
    std::string sourcePath(const std::string& name) const { return m_sourceDirectory + name + ".params"; }

    std::string m_sourceDirectory;
    std::string m_dataDirectory;
    std::string m_compiler;
    std::map<std::string, RefPtr<Part>> m_parts;
    FileWatcher m_files;
};
