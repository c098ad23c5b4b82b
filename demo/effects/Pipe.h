#pragma once

#include "effects/PathVertex.h"
#include "effects/PipeFunctor.h"
#include "math/Vec2.h"
#include "math/Vec4.h"
#include "rend/Mesh.h"
#include "core/Object.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// Tubes swept along paths, all in one static mesh: a closed superformula outline carried along
// each path by a transported frame, closed with flat caps at both ends. The parts set the
// public settings, then call create once at scene building.
class Pipe : public Object
{
public:
    Pipe() = default;

    // One tube per functor, functor i swept over the parameter interval startStop[i] =
    // (start, stop) with m_segments rings per unit, the last ring one step short of stop.
    // Null, with one log line, when a tube would get fewer than two rings (stop too close
    // to start, or before it) or more than the mesh can index.
    RefPtr<Mesh> create(const std::vector<RefPtr<PipeFunctor>>& funcs, const std::vector<Vec2>& startStop);

    // Fills the outline from the settings: m_subdivisions points of (x, y, nx, ny).
    void calculateOutlineShape();
    const std::vector<Vec4>& getOutline() const { return m_outline; }

    // One superformula point at angle phi; the origin where the formula has no radius.
    static void evaluate(float& y, float& x, float a, float b, float m, float n1, float n2, float n3, float phi);

    // Texture u at the last outline point and v at the last ring.
    float m_uRange = 1.f;
    float m_vRange = 4.f;
    // Superformula parameters; a = b = 1, m = 0, n1 = n2 = n3 = 2 is the unit circle.
    float m_a = 1.f;
    float m_b = 1.f;
    float m_m = 1.f;
    float m_n1 = 1.f;
    float m_n2 = 1.f;
    float m_n3 = 1.f;
    float m_outlineScale = 1.f;
    // Points around the outline (at least 3).
    uint32_t m_subdivisions = 8;
    // Rings per unit of the curve parameter.
    uint32_t m_segments = 4;

private:
    // Writes one tube's rings and caps; the cap bases are relative to dst.
    uint32_t createVertices(PipeFunctor& functor, float start, float stop, PathVertex* dst, uint32_t maxVertices,
                            uint32_t n, uint32_t& frontCapBase, uint32_t& backCapBase) const;
    template <class Index>
    void createIndices(Index* dst, uint32_t maxIndices, uint32_t base, uint32_t vertexCount, uint32_t n,
                       uint32_t frontCapBase, uint32_t backCapBase) const;

    std::vector<Vec4> m_outline;
};
