#pragma once

#include "math/Envelope.h"
#include "math/Vec3.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "scenegraph/SubModel.h"

// One tube of a mesh that lights up in turn: before drawing its index bin it sets its program's
// "flash" from an envelope. Tube k flashes up while the envelope runs from k to k + 0.4 and
// fades from k + 0.6 to k + 1; once the envelope passes 4 every tube follows 4.
class CuboidTube : public SubModel
{
public:
    CuboidTube(const IndexBin& bin, int index, const RefPtr<Program>& program, const RefPtr<Envelope>& envelope);

    void onDraw(RefPtr<Device>& device, float time) override;

    float computeFlash(float time) const;
    // Lays the tube along a path through `point` towards `ahead` (see PathPlacement); the node
    // carries T_MATRIX, so both matrices are written here.
    void placeOnPath(const Vec3& point, const Vec3& ahead);

    int getIndex() const { return m_index; }

private:
    RefPtr<Program> m_program;
    RefPtr<Envelope> m_envelope;
    int m_index;
};
