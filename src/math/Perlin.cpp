/*
 * Computes gradient noise in one and two dimensions from tables that init() fills with a fixed
 * pseudo-random sequence. A sample finds its lattice cell, looks up a gradient for each cell
 * corner through the permutation m_p, multiplies it by the distance to that corner and blends the
 * results. Until init() runs the tables hold zeros and the noise is 0, and an instance created
 * after destroy() needs init() again.
 */
#include "math/Perlin.h"

#include "math/Vec3.h"

#include <cmath>

namespace {

Perlin* s_perlin = nullptr;

// The reference pseudo-random sequence of the C standard's example rand (values 0 to 32767,
// seed 1), written out so the tables never depend on a platform library or on other callers.
class TableRandom
{
public:
    int next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return int((m_state / 65536u) % 32768u);
    }
    // The range is -1 to 4095/4096. The first next() returns 16838, whose remainder 454 gives
    // -3642 / 4096, about -0.889.
    float nextSigned() { return float((next() % 8192) - 4096) / 4096.f; }

private:
    uint32_t m_state = 1;
};

template <class V>
V normalizeSkippingZero(V v)
{
    float squared = dot(v, v);
    if (squared != 0.f)
        v *= 1.f / float(std::sqrt(double(squared)));
    return v;
}

// Lattice cell below t and the fraction above it. Flooring keeps the noise continuous and
// periodic for negative coordinates as well; the wrap keeps huge coordinates in range.
int latticeCell(float t, float& fraction)
{
    // For t = -0.25 this gives below = -1, fraction 0.75 and, after the wrap, cell 255.
    float below = std::floor(t);
    fraction = t - below;
    double wrapped = std::fmod(double(below), 256.0);
    if (wrapped < 0.0)
        wrapped += 256.0;
    return int(wrapped) & 255;
}

float smoothCurve(float t)
{
    // The slope is zero at t = 0 and t = 1, so neighbouring cells join without a kink.
    return t * t * (3.f - 2.f * t);
}
float lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

} // namespace

Perlin& Perlin::instance()
{
    if (!s_perlin)
        s_perlin = new Perlin();
    return *s_perlin;
}

void Perlin::destroy()
{
    delete s_perlin;
    s_perlin = nullptr;
}

bool Perlin::exists()
{
    return s_perlin != nullptr;
}

void Perlin::init()
{
    // The order and number of draws below decide the tables: one extra or moved call changes the
    // noise everywhere.
    TableRandom random;
    for (int i = 0; i < B; ++i) {
        m_p[i] = i;
        m_g1[i] = random.nextSigned();
        float gx = random.nextSigned();
        float gy = random.nextSigned();
        m_g2[i] = normalizeSkippingZero(Vec2(gx, gy));
        float hx = random.nextSigned();
        float hy = random.nextSigned();
        float hz = random.nextSigned();
        m_g3[i] = normalizeSkippingZero(Vec3(hx, hy, hz));
    }
    for (int i = B - 1; i > 0; --i) {
        int k = m_p[i];
        int j = random.next() % B;
        m_p[i] = m_p[j];
        m_p[j] = k;
    }
    // Repeating the entries past B lets noise2 read m_p[i + by0] without a wrap, as i can reach
    // 4095 and by0 255.
    for (int i = 0; i < B + 2; ++i) {
        m_p[B + i] = m_p[i];
        m_g1[B + i] = m_g1[i];
        m_g2[B + i] = m_g2[i];
        m_g3[B + i] = m_g3[i];
    }
}

float Perlin::noise1(float x) const
{
    // B is a multiple of 256, so the shift leaves the lattice cell unchanged.
    float t = x + float(B);
    if (!std::isfinite(t))
        return 0.f;
    float f;
    int i = latticeCell(t, f);
    // At a whole x the fraction is 0, which makes the result 0 whatever the gradient.
    float u = f * m_g1[m_p[i]];
    float w = (f - 1.f) * m_g1[m_p[(i + 1) & 255]];
    return lerp(smoothCurve(f), u, w);
}

float Perlin::noise2(const Vec2& v) const
{
    float tx = v.x + float(B);
    float ty = v.y + float(B);
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return 0.f;
    float rx0, ry0;
    int bx0 = latticeCell(tx, rx0);
    int by0 = latticeCell(ty, ry0);
    int bx1 = (bx0 + 1) & 255;
    int by1 = (by0 + 1) & 255;
    float rx1 = rx0 - 1.f;
    float ry1 = ry0 - 1.f;

    int i = m_p[bx0];
    int j = m_p[bx1];
    int b00 = m_p[i + by0];
    int b10 = m_p[j + by0];
    int b01 = m_p[i + by1];
    int b11 = m_p[j + by1];

    float sx = smoothCurve(rx0);
    float sy = smoothCurve(ry0);
    auto corner = [this](int index, float rx, float ry) { return dot(m_g2[index], Vec2(rx, ry)); };
    float a = lerp(sx, corner(b00, rx0, ry0), corner(b10, rx1, ry0));
    float b = lerp(sx, corner(b01, rx0, ry1), corner(b11, rx1, ry1));
    return lerp(sy, a, b);
}
