#pragma once

#include "app/ApplicationSettings.h"

#include <string>

// Platform-neutral root of every program built on the engine. The derived program
// gets a fixed set of calls: dialog, initiate, one per frame, terminate, input events.
class Application
{
public:
    // Opens the log: `logPath` when given, else log.txt in the working folder; where that
    // cannot be written, log.txt in the user's state folder for `programName`
    // (~/.local/state/<programName>/). The name also opens the program's messages on
    // standard error.
    explicit Application(std::string programName = "kelvane", const std::string& logPath = "");
    virtual ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual bool run() = 0;
    [[nodiscard]] virtual bool initiate() = 0;
    virtual void terminate() = 0;
    virtual bool processMessages() = 0;
    virtual void swapBuffers() = 0;
    virtual void close() = 0;
    virtual void* getWindowHandle() = 0;

    virtual bool showConfigDialog() = 0;
    [[nodiscard]] virtual bool onInitiate() = 0;
    virtual void onTerminate() = 0;
    virtual bool onFrame() = 0;

    virtual void onMouseMove(int x, int y) = 0;
    virtual void onMouseDown(int x, int y, int button) = 0;
    virtual void onMouseUp(int x, int y, int button) = 0;
    virtual void onKeyDown(int key, int repeat) = 0;
    virtual void onKeyUp(int key, int repeat) = 0;
    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;
    virtual void onResize(int width, int height) = 0;

    ApplicationSettings& settings() { return m_settings; }
    const ApplicationSettings& settings() const { return m_settings; }
    const std::string& programName() const { return m_programName; }
    // Where the log is written; empty when it could be written nowhere.
    const std::string& logPath() const { return m_logPath; }

protected:
    ApplicationSettings m_settings;

private:
    void openLog(const std::string& requested);

    std::string m_programName;
    std::string m_logPath;
};
