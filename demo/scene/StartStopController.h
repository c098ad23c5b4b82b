#pragma once

#include "scenegraph/Controller.h"

// Shows its node only from `start` to `stop` beats, both included; the node keeps updating.
class StartStopController : public Controller
{
public:
    StartStopController(float start, float stop) : m_start(start), m_stop(stop) {}

    void update(Node& node, float time) override;

    float getStart() const { return m_start; }
    float getStop() const { return m_stop; }

private:
    float m_start;
    float m_stop;
};
