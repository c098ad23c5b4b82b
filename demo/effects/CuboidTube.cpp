#include "effects/CuboidTube.h"

#include "core/Assert.h"
#include "effects/PathPlacement.h"
#include "rend/Device.h"

namespace {

constexpr float kRiseLength = 0.4f;
constexpr float kFadeStart = 0.6f;
constexpr float kFadeLength = 1.f - kFadeStart;
constexpr float kLastTube = 4.f;

float smoothStep(float x)
{
    x = x < 0.f ? 0.f : (x > 1.f ? 1.f : x);
    return x * x * (3.f - 2.f * x);
}

} // namespace

CuboidTube::CuboidTube(const IndexBin& bin, int index, const RefPtr<Program>& program,
                       const RefPtr<Envelope>& envelope)
    : SubModel(bin), m_program(program), m_envelope(envelope), m_index(index)
{
    ASSERT(m_program != 0);
    ASSERT(m_envelope != 0);
}

float CuboidTube::computeFlash(float time) const
{
    const float v = m_envelope->evaluate(time);
    const float b = v < kLastTube ? v - float(m_index) : v - kLastTube;
    return smoothStep(b / kRiseLength) - smoothStep((b - kFadeStart) / kFadeLength);
}

void CuboidTube::onDraw(RefPtr<Device>& device, float time)
{
    // Uniforms go only to the current program; in a pass that swapped in another program the
    // tube just draws.
    if (device->getProgram() == m_program && m_program->haveUniform("flash"))
        m_program->setUniform1f("flash", computeFlash(time));
    SubModel::onDraw(device, time);
}

void CuboidTube::placeOnPath(const Vec3& point, const Vec3& ahead)
{
    const Mat4 frame = PathPlacement::at(point, ahead).toMatrix();
    m_transform.localMatrix = frame;
    m_transform.setWorldMatrix(frame);
}
