#pragma once

#include "Part.h"

// A part whose scene is not built yet: it fills the frame with its own colour, so the
// schedule, the clock and the hand-over between parts can be seen and tested.
class PlainPart : public Part
{
public:
    PlainPart(float r, float g, float b) : m_color{r, g, b} {}

    bool initiate() override { return true; }
    void terminate() override {}
    void onUpdate(float) override {}
    void onDraw(RefPtr<Device>& device, float beat) override;

    const float* color() const { return m_color; }

private:
    float m_color[3];
};
