#pragma once

#include "math/Envelope.h"
#include "math/Vec3.h"
#include "core/RefPtr.h"
#include "scenegraph/Controller.h"

// The nine animation channels of a scene item, in file order.
enum Channel
{
    CH_POSITION_X = 0,
    CH_POSITION_Y,
    CH_POSITION_Z,
    CH_HEADING,
    CH_PITCH,
    CH_BANK,
    CH_SCALE_X,
    CH_SCALE_Y,
    CH_SCALE_Z,
    CHANNEL_COUNT
};

using ChannelArray = RefPtr<Envelope>[CHANNEL_COUNT];

// A controller that plays some of an item's channels. It keeps counted copies of the channels
// it reads (the others stay null); each of them must hold an envelope.
class ChannelController : public Controller
{
protected:
    ChannelController(const ChannelArray& channels, int first, int count);

    // Channels first, first + 1 and first + 2 at `time`.
    Vec3 evaluateGroup(int first, float time) const;
    Vec3 evaluatePosition(float time) const { return evaluateGroup(CH_POSITION_X, time); }
    // Heading, pitch, bank as the file holds them.
    Vec3 evaluateAngles(float time) const { return evaluateGroup(CH_HEADING, time); }
    Vec3 evaluateScale(float time) const { return evaluateGroup(CH_SCALE_X, time); }

    RefPtr<Envelope> m_channels[CHANNEL_COUNT];
};
