/*
 * Rebuilds a part's data file when its source changes and has the part read it again. watch()
 * registers a part and its source path; poll() asks the file watcher for changed paths, finds the
 * part behind each and hands it to reload(). That runs the compiler through runProgram() into a
 * scratch folder, renames the result over the old data file and calls the part's own reload(). The
 * caller's thread waits while the compiler works.
 */
#include "maker/ParameterReloader.h"

#include "core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The compiler's report without its trailing newline.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

ParameterReloader::ParameterReloader(std::string sourceDirectory, std::string dataDirectory, std::string compiler)
    : m_sourceDirectory(std::move(sourceDirectory)), m_dataDirectory(std::move(dataDirectory)),
      m_compiler(std::move(compiler))
{
}

void ParameterReloader::watch(const std::string& partName, const RefPtr<Part>& part)
{
    // A name watched again replaces the part kept under it.
    m_parts[partName] = part;
    m_files.watch(sourcePath(partName));
}

std::vector<ReloadResult> ParameterReloader::poll()
{
    std::vector<ReloadResult> results;
    for (const std::string& path : m_files.poll())
        for (const auto& [name, part] : m_parts)
            if (sourcePath(name) == path)
                results.push_back(reload(name, part));
    return results;
}

int ParameterReloader::runProgram(const std::vector<std::string>& arguments, std::string& output)
{
    output.clear();
    if (arguments.empty())
        return -1;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output and standard error both become the pipe's write end, so the
    // report arrives as one stream. The write end itself is closed only after both copies are
    // made.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or read() below would never see the end of the
    // stream.
    close(pipeEnds[1]);
    // posix_spawn returns the error number itself, so the message is made from that and not from
    // errno.
    if (spawned != 0) {
        close(pipeEnds[0]);
        output = std::string("cannot run ") + arguments[0] + ": " + std::strerror(spawned);
        return -1;
    }
    char buffer[4096];
    // Reading to the end comes before waiting: a child with more output than the pipe holds would
    // block while the parent waited for its exit.
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child ended by a signal has no exit status and counts as -1, which reload() takes as a
    // failed compile.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ReloadResult ParameterReloader::reload(const std::string& name, const RefPtr<Part>& part)
{
    ReloadResult result;
    result.name = name;
    // The compiler writes into a folder of its own beside the data, so the part's file is
    // replaced in one rename, and only by a file that compiled.
    std::string scratch = m_dataDirectory + ".params-XXXXXX";
    // mkdtemp fills in the X's within scratch itself: "data/" gives a folder such as
    // "data/.params-a1B2c3".
    if (!mkdtemp(scratch.data())) {
        result.message = "unable to make a folder in " + m_dataDirectory + ": " + std::strerror(errno);
    } else {
        std::string output;
        const int status = runProgram({m_compiler, m_sourceDirectory, scratch, name}, output);
        const std::string built = scratch + "/" + name + ".dat";
        const std::string target = m_dataDirectory + name + ".dat";
        std::error_code error;
        if (status != 0) {
            result.message = output.empty() ? m_compiler + " failed" : trimmed(output);
        } else if (std::filesystem::rename(built, target, error); error) {
            result.message = "unable to replace " + target + ": " + error.message();
        } else if (!part->reload()) {
            result.message = name + " could not read its new parameters (see the log)";
        } else {
            result.ok = true;
        }
        // Runs after success and failure alike; an error here is ignored, as the result is already
        // decided.
        std::filesystem::remove_all(scratch, error);
    }
    if (result.ok)
        Log::instance().writeLine("Reloaded the parameters of " + name);
    else
        Log::instance().writeLine("Parameters of " + name +
                                  " not reloaded: " + result.message.substr(0, result.message.find('\n')));
    return result;
}
