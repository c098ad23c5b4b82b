/*
 * Starts a virtual X server and background programs as child processes, and watches windows on
 * that server by two routes: xdotool run through a shell, and a direct Xlib connection. The
 * constructor sets up both the display name and the connection, so callers check ok() before using
 * the window methods. Waiting is done by polling against a steady-clock deadline, which a change
 * of the system time cannot shift. Both destructors end their child and reap it, so nothing
 * outlives the test.
 */
#include "XvfbSession.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

void silenceOutput()
{
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
}

using Clock = std::chrono::steady_clock;

} // namespace

bool XvfbSession::available()
{
    return onPath("Xvfb") && onPath("xdotool");
}

// Each early return leaves m_connection null, which is how ok() reports failure; the destructor
// still stops a server that was already forked.
XvfbSession::XvfbSession(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_server = fork();
    if (m_server == 0) {
        close(fds[0]);
        silenceOutput();
        // The server picks a free display number itself and writes it back on the pipe.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output that
        // fork copied from the test process.
        _exit(127);
    }
    // The parent must drop its write end: otherwise a server that dies would never cause end of
    // file here, and the loop would sit out the whole poll time.
    close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    // The 20 seconds apply to each byte. Reading stops at the newline, end of file or time-out, so
    // "99" and a newline give the display ":99".
    while (m_server > 0 && poll(&reader, 1, 20000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
        return;
    m_display = ":" + number;
    m_connection = XOpenDisplay(m_display.c_str());
}

XvfbSession::~XvfbSession()
{
    // The connection closes while the server still runs, because Xlib's default handling of a lost
    // connection ends the whole process.
    if (m_connection)
        XCloseDisplay(m_connection);
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

std::string XvfbSession::xdotool(const std::string& arguments) const
{
    // A bounded wait: a --sync that never sees its event must not hang the test.
    std::string command = "DISPLAY=" + m_display + " timeout 20 xdotool " + arguments + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

unsigned long XvfbSession::waitForWindow(const std::string& title, unsigned long other, int timeoutMs) const
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // The anchors make xdotool match the whole title, so "Show" does not find "Show settings".
        // A search without a match prints no id and the loop tries again.
        std::istringstream ids(xdotool("search --onlyvisible --name '^" + title + "$'"));
        for (unsigned long id = 0; ids >> id;)
            if (id != other)
                return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool XvfbSession::windowSize(unsigned long window, int& width, int& height) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_connection, window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool XvfbSession::waitForPopup(bool shown, int timeoutMs) const
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int popups = 0;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(m_connection, DefaultRootWindow(m_connection), &root, &parent, &children, &childCount)) {
            for (unsigned int i = 0; i < childCount; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(m_connection, children[i], &attributes) && attributes.override_redirect &&
                    attributes.map_state == IsViewable)
                    ++popups;
            }
            XFree(children);
        }
        // The state is tested before the deadline, so even a time-out of 0 looks at the screen
        // once.
        if ((popups > 0) == shown)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void XvfbSession::requestClose(unsigned long window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, which decides
    // itself whether to close.
    XSendEvent(m_connection, window, False, NoEventMask, &event);
    // No reply is awaited here, so without the flush the request could stay in Xlib's buffer.
    XFlush(m_connection);
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// The pointer arrays are built before the fork, leaving the child only plain system calls. A
// relative `path` is resolved after the chdir, so it counts from `directory`.
bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, const std::string& directory,
                         const std::vector<std::string>& environment)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // True only means that the fork worked; a failed chdir or exec shows up later as status 126 or
    // 127 from wait().
    return m_pid > 0;
}

void ChildProcess::signal(int number) const
{
    if (m_pid > 0)
        kill(m_pid, number);
}

int ChildProcess::wait(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0 && Clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The process is reaped and its id may be reused, so it is forgotten before signal()
            // or the destructor could hit a stranger. After a time-out the id stays, and wait()
            // can be called again.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// To replace a variable, name it in both lists: removing "DISPLAY" and adding "DISPLAY=:99" leaves
// one entry, while adding alone would leave two.
std::vector<std::string> environmentWith(const std::vector<std::string>& removed, const std::vector<std::string>& added)
{
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string& r : removed)
            drop = drop || r == name;
        if (!drop)
            result.push_back(entry);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}
