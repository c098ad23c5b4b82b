#include "scenegraph/Camera.h"

#include "core/Assert.h"

Camera::Camera(float fieldOfView, float zNear, float zFar) : Node(NT_CAMERA), m_near(zNear), m_far(zFar)
{
    setFieldOfView(fieldOfView);
}

void Camera::onPostUpdate(float)
{
    m_viewMatrix = inverse(Mat4::translationRotation(m_transform.position, m_transform.rotation));
}

void Camera::setFieldOfView(float fieldOfView)
{
    ASSERT(fieldOfView > 0.f && fieldOfView < 180.f, "the field of view is in degrees, between 0 and 180");
    m_fieldOfView = fieldOfView;
}

const Mat4& Camera::computeProjection(float aspect)
{
    m_projectionMatrix = Mat4::perspective(m_fieldOfView, aspect, m_near, m_far);
    return m_projectionMatrix;
}
