#pragma once

#include "BeatSource.h"

#include <cstddef>
#include <vector>

// Chosen moments of the show, one per frame, for rendering pictures: frame i is at beat i
// of the list. Nothing carries over between frames but what the parts keep themselves.
class BeatListSource : public BeatSource
{
public:
    explicit BeatListSource(std::vector<float> beats) : m_beats(std::move(beats)) {}

    float currentBeat() const override { return m_beats.empty() ? 0.0f : m_beats[index()]; }
    void update() override { ++m_next; }
    // The frame just read was the last one.
    bool finished() const { return m_next >= m_beats.size(); }

private:
    size_t index() const { return m_next < m_beats.size() ? m_next : m_beats.size() - 1; }

    std::vector<float> m_beats;
    size_t m_next = 0;
};
