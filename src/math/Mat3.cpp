#include "math/Mat3.h"

#include <cmath>

namespace {
// The float nearest 1e-7: below it a determinant counts as zero.
constexpr float kSingularDeterminant = 1e-7f;
} // namespace

Mat3 inverse(const Mat3& a)
{
    const float* m = a.m;
    // Cofactors of the first row, then the rest; stored transposed, which makes the adjugate.
    float c00 = m[4] * m[8] - m[5] * m[7];
    float c01 = m[5] * m[6] - m[3] * m[8];
    float c02 = m[3] * m[7] - m[4] * m[6];
    Mat3 adjugate(c00, m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4], c01, m[0] * m[8] - m[2] * m[6],
                  m[2] * m[3] - m[0] * m[5], c02, m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]);
    float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (std::fabs(det) <= kSingularDeterminant)
        return adjugate;
    float scale = 1.f / det;
    for (float& v : adjugate.m)
        v *= scale;
    return adjugate;
}
