#pragma once

#include "effects/AtmosphereModel.h"
#include "effects/WaterModel.h"
#include "parts/SceneBuilding.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/UniformBuffer.h"
#include "scenegraph/Node.h"

class ForwardScene;

// The open sky, its clouds and the shadowed sea that the machine parts stand in: the sky and
// sea models, their rings of uniform blocks, and the three branches that draw them (the dome
// and the clouds centred on the viewer, the radial sea reading the shadow map where it may fall
// and the plain sea program elsewhere).
class SkyAndSea : public Object
{
public:
    SkyAndSea();

    // The sky's and the sea's records from the part's parameter file. False, and nothing
    // changed, when either is refused.
    bool setParameters(const AtmosphereRecord& atmosphere, const WaterRecord& water);

    // Block offsets and rings from the sea program, which declares both blocks. False with a
    // log line naming the part when a block is missing or the two share a binding point.
    bool setupBlocks(const char* part, const RefPtr<Program>& sea);
    // The sea, then the sky and clouds on the far plane, in `branch`; false when a resource
    // is missing (logged through `need`). The part appends it after its opaque branches and
    // before its blended ones: the depth they leave keeps the sea (the costliest shading of
    // the frame) and the sky from shading pixels they cover.
    bool build(SceneBuilding::ResourceCheck& need, const ForwardScene* part, const RefPtr<Program>& sea,
               RefPtr<Node>& branch);

    // Sun at the time of day, seen from `eye`; the waves at `waveTime`. Both into their rings.
    void update(float timeOfDay, const Vec3& eye, float waveTime);
    // The two halves of update, for a part that sets the waves before its scene moves and the
    // sun for the eye where the scene's update left it.
    void updateWaves(float waveTime);
    void updateSky(float timeOfDay, const Vec3& eye);

    AtmosphereModel& atmosphere() { return *m_atmosphere; }
    WaterModel& water() { return *m_water; }
    const RefPtr<UniformBuffer>& atmosphereBuffer() const { return m_atmosphereBuffer; }
    int atmosphereBinding(const Program& program) const;

private:
    // Both blocks declared, at two binding points; else false with a log line naming the part.
    static bool hasBothBlocks(const char* part, const Program& sea);

    RefPtr<AtmosphereModel> m_atmosphere;
    RefPtr<UniformBuffer> m_atmosphereBuffer;
    RefPtr<WaterModel> m_water;
    RefPtr<UniformBuffer> m_waterBuffer;
};
