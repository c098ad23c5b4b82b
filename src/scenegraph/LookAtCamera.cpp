#include "scenegraph/LookAtCamera.h"

#include "core/Assert.h"

LookAtCamera::LookAtCamera(float fieldOfView, float zNear, float zFar) : Camera(fieldOfView, zNear, zFar) {}

LookAtCamera::LookAtCamera(float fieldOfView, float zNear, float zFar, const RefPtr<Node>& target)
    : Camera(fieldOfView, zNear, zFar), m_target(target)
{
}

LookAtCamera::~LookAtCamera() = default;

void LookAtCamera::onPostUpdate(float)
{
    ASSERT(m_target != 0, "give the camera a node to look at");
    const Vec3& target = m_target->getWorldPosition();
    const Vec3& eye = m_transform.worldPosition;
    // On its target the camera has no direction: keep the last view rather than one of NaNs.
    if (target == eye)
        return;
    m_viewMatrix = Mat4::lookAt(target, Vec3(0.f, 1.f, 0.f), eye);
}
