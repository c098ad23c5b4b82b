#pragma once

#include "effects/PipeFunctor.h"
#include "math/Envelope.h"
#include "core/RefPtr.h"
#include "scene/ChannelController.h"

// A pipe of the charge-and-blast web: the path of a scene item's position channels, each
// coordinate shaken by noise along the path, at a fixed thickness.
class ChargeAndBlastPipeFunctor : public PipeFunctor
{
public:
    ChargeAndBlastPipeFunctor(const ChannelArray& channels, float thickness);

    Vec3& evaluate(Vec3& position, float t, float& scale) override;

private:
    RefPtr<Envelope> m_path[3];
    float m_thickness;
};
