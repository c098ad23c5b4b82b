#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _XDisplay Display;

// A private virtual X server for desktop tests; xdotool types and finds windows on it.
class XvfbSession
{
public:
    // True when Xvfb and xdotool are installed.
    static bool available();

    explicit XvfbSession(const std::string& screen);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool ok() const { return m_connection != nullptr; }
    const std::string& display() const { return m_display; }

    // Runs xdotool on this display and returns what it printed.
    std::string xdotool(const std::string& arguments) const;
    // Waits for a visible window titled exactly `title` other than `other`; 0 on time-out.
    unsigned long waitForWindow(const std::string& title, unsigned long other, int timeoutMs) const;
    bool windowSize(unsigned long window, int& width, int& height) const;
    // Waits until a pop-up (a menu, an open list: a mapped window that bypasses the window
    // manager) is on the screen, or until none is; false on time-out.
    bool waitForPopup(bool shown, int timeoutMs) const;
    // What a window manager's close box sends.
    void requestClose(unsigned long window) const;

private:
    pid_t m_server = -1;
    std::string m_display;
    Display* m_connection = nullptr;
};

// A program run in the background with its own environment and working directory.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::string& path, const std::vector<std::string>& args, const std::string& directory,
               const std::vector<std::string>& environment);
    void signal(int number) const;
    // The exit status once the program ended, -1 on time-out or when it died by a signal.
    int wait(int timeoutMs);

private:
    pid_t m_pid = -1;
};

// The current environment without the named variables, plus the extra ones ("NAME=value").
std::vector<std::string> environmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added);
