#pragma once

#include "effects/PipeFunctor.h"
#include "math/Envelope.h"
#include "core/RefPtr.h"

// One of the pipes growing out of the island: a scene item's position channels, shaken
// sideways by the noise, thin at both ends and thickest over the middle of its key span.
class IslandEnvelopePipe : public PipeFunctor
{
public:
    IslandEnvelopePipe(const RefPtr<Envelope>& x, const RefPtr<Envelope>& y, const RefPtr<Envelope>& z);

    // Needs the process-wide noise generator with its tables filled.
    Vec3& evaluate(Vec3& position, float t, float& scale) override;

    // The span of the x channel's keys: the beats the pipe is swept over.
    float getStartTime() const { return m_x->getStartTime(); }
    float getEndTime() const { return m_x->getEndTime(); }

private:
    RefPtr<Envelope> m_x;
    RefPtr<Envelope> m_y;
    RefPtr<Envelope> m_z;
};
