#include "effects/SeaModel.h"

#include "core/Assert.h"
#include "rend/Device.h"
#include "rend/StandardMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Plane
{
    float a, b, c, d;
};

// Row r of a matrix, as the four coefficients of a plane.
std::array<float, 4> matrixRow(const Mat4& m, int r)
{
    return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2], m.m[4 * r + 3]};
}

// The plane a x + b y + c z + d >= 0 scaled to unit normal, so distances are in model units; a
// degenerate one is dropped (zero).
Plane unitPlane(const std::array<float, 4>& q)
{
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    return length > 1e-12f ? Plane{q[0] / length, q[1] / length, q[2] / length, q[3] / length} : Plane{0, 0, 0, 0};
}

// The six planes of the clip volume in model space (inside: >= 0), in unit form.
std::array<Plane, 6> clipPlanes(const Mat4& m)
{
    const auto w = matrixRow(m, 3);
    std::array<Plane, 6> planes{};
    for (int axis = 0; axis < 3; ++axis) {
        const auto r = matrixRow(m, axis);
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            planes[size_t(2 * axis + side)] =
                unitPlane({w[0] + sign * r[0], w[1] + sign * r[1], w[2] + sign * r[2], w[3] + sign * r[3]});
        }
    }
    return planes;
}

// False when every corner lies beyond one plane by more than the waves reach.
template <size_t N>
bool mayShow(const std::array<Plane, N>& planes, const float (*corners)[2], int count)
{
    for (const Plane& p : planes) {
        const float reach = SeaModel::WAVE_REACH * (std::abs(p.b) + std::hypot(p.a, p.c));
        bool allOut = true;
        for (int i = 0; i < count && allOut; ++i)
            allOut = p.a * corners[i][0] + p.c * corners[i][1] + p.d < -reach;
        if (allOut)
            return false;
    }
    return true;
}

// The four sides of the square x, y in [0, w] of a map matrix (inside: >= 0), in unit form.
std::array<Plane, 4> mapSquarePlanes(const Mat4& m)
{
    const auto w = matrixRow(m, 3);
    std::array<Plane, 4> planes{};
    for (int axis = 0; axis < 2; ++axis) {
        const auto r = matrixRow(m, axis);
        planes[size_t(2 * axis)] = unitPlane(r);
        planes[size_t(2 * axis + 1)] = unitPlane({w[0] - r[0], w[1] - r[1], w[2] - r[2], w[3] - r[3]});
    }
    return planes;
}

template <size_t N>
SeaModel::Bins binsInside(const std::array<Plane, N>& planes, const SeaModel::BandRadii& radii)
{
    SeaModel::Bins visible;
    const float r = radii[0];
    const float fan[4][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    visible[0] = mayShow(planes, fan, 4);
    const double span = 2.0 * std::numbers::pi / WaterGrid::SECTORS;
    for (int sector = 0; sector < WaterGrid::SECTORS; ++sector) {
        const double a0 = sector * span, a1 = a0 + span, am = a0 + span / 2.0;
        for (int band = 0; band < WaterGrid::BANDS; ++band) {
            const double inner = radii[size_t(band)], outer = radii[size_t(band) + 1];
            // The outer arc bulges past the chord between its ends; a corner on its middle covers it.
            const double bulge = outer / std::cos(span / 2.0);
            const float corners[5][2] = {{float(std::cos(a0) * inner), float(std::sin(a0) * inner)},
                                         {float(std::cos(a0) * outer), float(std::sin(a0) * outer)},
                                         {float(std::cos(am) * bulge), float(std::sin(am) * bulge)},
                                         {float(std::cos(a1) * outer), float(std::sin(a1) * outer)},
                                         {float(std::cos(a1) * inner), float(std::sin(a1) * inner)}};
            visible[size_t(WaterGrid::bin(sector, band))] = mayShow(planes, corners, 5);
        }
    }
    return visible;
}

} // namespace

SeaModel::SeaModel(const RefPtr<Mesh>& mesh, const BandRadii& radii, ShadowMapSide side)
    : m_mesh(mesh), m_radii(radii), m_side(side)
{
}

SeaModel::Bins SeaModel::visibleBins(const Mat4& modelViewProjection, const BandRadii& radii)
{
    return binsInside(clipPlanes(modelViewProjection), radii);
}

SeaModel::Bins SeaModel::binsTouchingMap(const Mat4& modelToMap, const BandRadii& radii)
{
    // A point beyond one side has x or y outside [0, 1] after the division, or w <= 0 where
    // the lookup finds nothing either.
    return binsInside(mapSquarePlanes(modelToMap), radii);
}

void SeaModel::onDraw(RefPtr<Device>& device, float)
{
    ASSERT(m_mesh != 0);
    ASSERT(m_mesh->getIndexBinCount() == WaterGrid::BIN_COUNT);
    Bins visible = visibleBins(device->getMatrix4(SM_MODEL_VIEW_PROJECTION), m_radii);
    if (m_side != ShadowMapSide::ALL) {
        const Bins touching = binsTouchingMap(device->getMatrix4(SM_TEXTURE) * device->getMatrix4(SM_WORLD), m_radii);
        visible &= m_side == ShadowMapSide::TOUCHING ? touching : ~touching;
    }
    if (visible.none())
        return;
    device->setVertexBuffer(m_mesh->getVertexBuffer());
    device->setIndexBuffer(m_mesh->getIndexBuffer());
    // Neighbouring bins lie next to each other in the index buffer: one draw per run.
    for (int first = 0; first < WaterGrid::BIN_COUNT;) {
        if (!visible[size_t(first)]) {
            ++first;
            continue;
        }
        int end = first + 1;
        while (end < WaterGrid::BIN_COUNT && visible[size_t(end)])
            ++end;
        const IndexBin& head = m_mesh->getIndexBin(first);
        int32_t minVertex = head.minVertex, maxVertex = head.maxVertex;
        for (int k = first + 1; k < end; ++k) {
            minVertex = std::min(minVertex, m_mesh->getIndexBin(k).minVertex);
            maxVertex = std::max(maxVertex, m_mesh->getIndexBin(k).maxVertex);
        }
        const IndexBin& tail = m_mesh->getIndexBin(end - 1);
        device->drawRangeElements(head.primitiveType, uint32_t(minVertex), uint32_t(maxVertex),
                                  tail.firstIndex + tail.indexCount - head.firstIndex, head.firstIndex);
        first = end;
    }
}

SeaModel::BandRadii SeaModel::bandRadii(float minRadius, float maxRadius)
{
    BandRadii radii{};
    for (int b = 0; b <= WaterGrid::BANDS; ++b)
        radii[size_t(b)] = WaterGrid::ringRadius(WaterGrid::BAND_RINGS[b], minRadius, maxRadius);
    return radii;
}

RefPtr<SeaModel> radialSeaModel(const RefPtr<Mesh>& mesh, SeaModel::ShadowMapSide side)
{
    SeaModel::BandRadii radii{};
    for (int b = 0; b <= WaterGrid::BANDS; ++b)
        radii[size_t(b)] = radialWaterMeshRadius(WaterGrid::BAND_RINGS[b]);
    return new SeaModel(mesh, radii, side);
}
