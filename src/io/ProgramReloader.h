#pragma once

#include "io/FileWatcher.h"
#include "io/ReloadResult.h"
#include "rend/Program.h"
#include "core/RefPtr.h"

#include <map>
#include <string>
#include <vector>

// Live editing of shaders: relinks the program library's programs in place when their
// stage files, or any file they include, change on disk. A program named "a/b" has its
// stages at <directory>a/b.vs, .fs and .gs, the stages it was built with; includes are
// found against the same directory. A relink that fails keeps the running program.
class ProgramReloader
{
public:
    // Prefixed unchanged to program and include names, so it ends in a slash.
    explicit ProgramReloader(std::string shaderDirectory);

    // Watches every program of the library whose vertex stage file is in the directory,
    // with the files it includes now. The number of programs watched.
    int watchLibrary();
    // Watches one program built from <directory><name> stage files.
    void watch(const std::string& name, const RefPtr<Program>& program);

    // Relinks every watched program one of whose files changed since the last poll; one
    // result per program tried, in name order. Call it while the device holds no program.
    std::vector<ReloadResult> poll();

    const std::string& getDirectory() const { return m_directory; }

private:
    struct Watched
    {
        RefPtr<Program> program;
        std::vector<std::string> files;
    };
    // Reads the stages the program has from disk; false with a message when one cannot be read.
    [[nodiscard]] bool readStages(const std::string& name, const Program& program,
                                  RefPtr<Shader> stages[Shader::STAGE_COUNT], std::vector<std::string>& files,
                                  std::string& message) const;
    void watchFiles(Watched& watched, std::vector<std::string> files);
    ReloadResult relink(const std::string& name, Watched& watched);

    std::string m_directory;
    std::map<std::string, Watched> m_programs;
    FileWatcher m_files;
};
