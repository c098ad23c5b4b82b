#pragma once

#include "app/ApplicationAdapter.h"
#include "app/CommandLine.h"

// The show: the engine's application with the demo's dialog, start-up, frame and end.
class Tessarine : public ApplicationAdapter
{
public:
    explicit Tessarine(const CommandLine& options = CommandLine());
    ~Tessarine() override;

    bool showConfigDialog() override;
    bool onInitiate() override;
    void onTerminate() override;
    bool onFrame() override;
    void onKeyUp(int key, int repeat) override;
    void onResize(int width, int height) override;

    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }

protected:
    CommandLine m_options;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
};
