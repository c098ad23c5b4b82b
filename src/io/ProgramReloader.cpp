/*
 * Maps changed files back to the programs built from them and relinks those programs. watch()
 * stores a program with the list of its stage and include files and registers the files with one
 * shared watcher. poll() asks that watcher what changed and calls relink() for the programs whose
 * list holds a changed file. Both paths collect the list anew through readStages(), so it follows
 * the includes as they are edited.
 */
#include "io/ProgramReloader.h"

#include "core/Log.h"
#include "io/ProgramLibrary.h"
#include "formats/ShaderSource.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Indexed by stage number, so the order has to match Shader's stage constants.
constexpr const char* kStageExtensions[Shader::STAGE_COUNT] = {".vs", ".fs", ".gs"};

bool hasStage(const Program& program, int stage)
{
    switch (stage) {
    case Shader::STAGE_VERTEX:
        return program.getVertexShader() != 0;
    case Shader::STAGE_FRAGMENT:
        return program.getFragmentShader() != 0;
    default:
        return program.getGeometryShader() != 0;
    }
}

} // namespace

ProgramReloader::ProgramReloader(std::string shaderDirectory) : m_directory(std::move(shaderDirectory)) {}

int ProgramReloader::watchLibrary()
{
    int count = 0;
    ProgramLibrary::instance().forEach([&](const std::string& name, const RefPtr<Program>& program) {
        // With an error_code a failed lookup returns false instead of throwing, and the program is
        // skipped.
        std::error_code error;
        if (!program || !std::filesystem::is_regular_file(m_directory + name + kStageExtensions[0], error))
            return;
        watch(name, program);
        ++count;
    });
    return count;
}

void ProgramReloader::watch(const std::string& name, const RefPtr<Program>& program)
{
    // Watching a name again reuses its entry and replaces the program and the file list.
    Watched& watched = m_programs[name];
    watched.program = program;
    RefPtr<Shader> stages[Shader::STAGE_COUNT];
    std::vector<std::string> files;
    std::string message;
    // Sources that cannot be read now are still watched, by their stage files at least; the
    // reload that follows an edit reports what is wrong with them.
    static_cast<void>(readStages(name, *program, stages, files, message));
    watchFiles(watched, std::move(files));
}

void ProgramReloader::watchFiles(Watched& watched, std::vector<std::string> files)
{
    // unique() drops only neighbouring duplicates, so the sort comes first; a file shared by two
    // stages is then listed once. Files that leave the list stay registered in m_files, where a
    // change to them touches no program unless another one lists them.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const std::string& file : files)
        if (!m_files.watches(file))
            m_files.watch(file);
    watched.files = std::move(files);
}

bool ProgramReloader::readStages(const std::string& name, const Program& program,
                                 RefPtr<Shader> stages[Shader::STAGE_COUNT], std::vector<std::string>& files,
                                 std::string& message) const
{
    // The path is noted before the read, so an include that cannot be read is in the list too.
    ShaderSource source([&files](const std::string& path) {
        files.push_back(path);
        return ShaderSource::readTextFile(path);
    });
    source.setBaseDirectory(m_directory);
    for (int stage = 0; stage < Shader::STAGE_COUNT; ++stage) {
        if (!hasStage(program, stage))
            continue;
        const std::string path = m_directory + name + kStageExtensions[stage];
        files.push_back(path);
        std::string text;
        if (!source.load(path, text)) {
            message = "unable to read " + path + " or a file it includes";
            return false;
        }
        stages[stage] = new Shader(stage);
        stages[stage]->setName(path);
        stages[stage]->setSource(text);
    }
    return true;
}

ReloadResult ProgramReloader::relink(const std::string& name, Watched& watched)
{
    ReloadResult result;
    result.name = name;
    RefPtr<Shader> stages[Shader::STAGE_COUNT];
    std::vector<std::string> files;
    const bool read = readStages(name, *watched.program, stages, files, result.message);
    // Includes may have come or gone with the edit.
    watchFiles(watched, std::move(files));
    // A failed read skips the link: result.ok stays false and the program is not touched.
    if (read)
        result.ok = watched.program->relink(stages[Shader::STAGE_VERTEX], stages[Shader::STAGE_FRAGMENT],
                                            stages[Shader::STAGE_GEOMETRY], result.message);
    // The log gets the first line of the message, the caller all of it. Without a newline find()
    // returns npos and substr() takes the whole text.
    if (result.ok)
        Log::instance().writeLine("Relinked program " + name);
    else
        Log::instance().writeLine("Program " + name + " not relinked, the running one stays: " +
                                  result.message.substr(0, result.message.find('\n')));
    return result;
}

std::vector<ReloadResult> ProgramReloader::poll()
{
    const std::vector<std::string> changed = m_files.poll();
    std::vector<ReloadResult> results;
    if (changed.empty())
        return results;
    const std::set<std::string> changedSet(changed.begin(), changed.end());
    // The map iterates by name, which gives the results their order.
    for (auto& [name, watched] : m_programs) {
        const bool touched = std::any_of(watched.files.begin(), watched.files.end(),
                                         [&](const std::string& file) { return changedSet.contains(file); });
        if (touched)
            results.push_back(relink(name, watched));
    }
    return results;
}
