#pragma once

#include "maker/MakerControls.h"
#include "maker/OverlayBatch.h"

#include "rend/Device.h"

#include <optional>
#include <string>
#include <vector>

// What the maker sees over the show: a readout in the top left corner (beat, bar, part,
// frame rate, loop), the last reload reports under it, and a thin timeline along the
// bottom edge with the parts, the loop and the playhead.
class MakerOverlay
{
public:
    struct Message
    {
        std::string text;
        bool error = false;
    };
    struct Readout
    {
        float beat = 0.0f;
        bool paused = false;
        double framesPerSecond = 0.0;
        double msPerFrame = 0.0;
        // The scale the scene is drawn at (1: the window's size).
        float scale = 1.0f;
        std::vector<Message> messages;
    };

    // The "text" program and the font picture, from the libraries or the data tree.
    [[nodiscard]] bool initiate(const std::string& dataDirectory);
    void draw(RefPtr<Device>& device, int width, int height, const MakerControls& controls, const Readout& readout);

    // The readout's lines, as drawn.
    static std::vector<std::string> readoutLines(const MakerControls& controls, const Readout& readout);
    // Where a beat sits on a timeline `width` pixels wide.
    static float timelineX(float beat, float endBeat, int width);

private:
    void drawTimeline(int width, int height, float scale, const MakerControls& controls, float beat);

    OverlayBatch m_batch;
};
