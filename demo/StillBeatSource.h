#pragma once

#include "BeatSource.h"

// One moment of the show, for rendering a single frame: the beat never moves.
class StillBeatSource : public BeatSource
{
public:
    explicit StillBeatSource(float beat) : m_beat(beat) {}

    float currentBeat() const override { return m_beat; }
    void update() override {}

private:
    float m_beat;
};
