/*
 * Samples a path at even parameter steps and lays a flat strip along it, with two vertices per
 * sample and no index buffer. A path frame turns each segment into a sideways direction, which the
 * functor's scale and the width stretch into an offset on both sides. The interval is checked
 * before anything is allocated, and the finished vertices are uploaded once as static data.
 */
#include "effects/Ribbon.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "effects/PathFrame.h"
#include "effects/PathVertex.h"
#include "rend/PrimitiveType.h"

#include <vector>

namespace {

// Sampling density per unit of the path parameter: an interval of 4 gives 24 samples and 48
// vertices.
constexpr float kSamplesPerUnit = 6.f;
// Far beyond any scene's ribbons; keeps the vertex count inside 32 bits.
constexpr float kMaxSamples = float(1 << 24);

} // namespace

RefPtr<Mesh> Ribbon::create(RibbonFunctor& functor, float start, float end, float width)
{
    ASSERT(start >= 0.f);
    ASSERT(end > start);
    ASSERT(width > 0.f);
    const float length = end - start;
    const float samples = length * kSamplesPerUnit;
    // The negated comparison also refuses a NaN sample count.
    if (!(samples >= 2.f) || samples > kMaxSamples) {
        Log::instance().writeFormatted("Ribbon over [%g, %g] needs between 2 and %.0f samples, not %g", double(start),
                                       double(end), double(kMaxSamples), double(samples));
        return nullptr;
    }
    // Truncation drops the fraction and the step widens to cover it: a length of 1.1 gives 6.6, so
    // 6 samples about 0.183 apart.
    const int32_t n = int32_t(samples);
    const float step = length / float(n);

    const Vec3 up(0.f, 1.f, 0.f);
    Vec3 p0, p1;
    float scale = 0.f;
    functor.evaluate(p0, start, scale);
    functor.evaluate(p1, start + step, scale);
    // A point extrapolated one step before the start, so that the first pass has a segment to take
    // its direction from.
    Vec3 previous = p0 - (p1 - p0);
    // Every step starts from the up axis, which keeps the sides horizontal; a stretch that
    // runs straight up or stands still keeps the side direction it had.
    PathFrame frame;
    std::vector<PathVertex> vertices(size_t(2 * n));
    for (int32_t i = 0; i < n; ++i) {
        const float t = start + float(i) * step;
        Vec3 centre;
        float s = 1.f;
        functor.evaluate(centre, t, s);
        // Applied to both sides, so this is half the full width: the strip measures 2 * s * width
        // across.
        const float h = s * width;
        frame.step(previous, centre, up);
        // The frame's normal has unit length even on a slope, so steepness does not narrow the
        // strip.
        const Vec3 side = frame.getNormal() * h;
        // The two sides alternate, as a triangle strip needs; u is 0 on one edge and 1 on the
        // other, and v is the raw path parameter.
        vertices[2 * i] = PathVertex{previous + side, up, Vec2(0.f, t)};
        vertices[2 * i + 1] = PathVertex{previous - side, up, Vec2(1.f, t)};
        previous = centre;
    }

    RefPtr<VertexBuffer> vertexBuffer = createPathVertexBuffer();
    vertexBuffer->bind();
    vertexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(vertices.size() * sizeof(PathVertex)),
                             vertices.data());
    vertexBuffer->unbind();

    IndexBin bin;
    bin.firstIndex = 0;
    // Without an index buffer this counts the strip's vertices, two per sample.
    bin.indexCount = 2 * n;
    bin.minVertex = 0;
    bin.maxVertex = 2 * n - 1;
    bin.primitiveType = PT_TRIANGLE_STRIP;
    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(vertexBuffer);
    mesh->setIndexBins({bin});
    return mesh;
}
