#include "scene/ChannelController.h"

#include "core/Assert.h"

ChannelController::ChannelController(const ChannelArray& channels, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        // A missing channel would only show as a crash in the middle of the show.
        ASSERT(channels[i] != 0);
        m_channels[i] = channels[i];
    }
}

Vec3 ChannelController::evaluateGroup(int first, float time) const
{
    return Vec3(m_channels[first]->evaluate(time), m_channels[first + 1]->evaluate(time),
                m_channels[first + 2]->evaluate(time));
}
