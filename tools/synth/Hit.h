#pragma once

#include "DrumSettings.h"
#include "Voice.h"

namespace synth {

// A voice struck once: a drum or an effect, shaped by its track's settings and the note's velocity.
class Hit : public Voice
{
protected:
    Hit(const DrumSettings& settings, float velocity) : m_settings(settings), m_velocity(velocity) {}

    const DrumSettings& m_settings;
    float m_velocity;
};

} // namespace synth
