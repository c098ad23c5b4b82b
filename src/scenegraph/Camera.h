#pragma once

#include "math/Mat4.h"
#include "scenegraph/Node.h"

// A node that turns its own position and rotation into a view matrix. The field of view is
// vertical, in degrees; the projection is made by whoever renders through the camera.
class Camera : public Node
{
public:
    Camera(float fieldOfView, float zNear, float zFar);

    // The view from position and rotation alone: parent, scale, pivot and flags play no part.
    void onPostUpdate(float time) override;

    // Only 0 < fieldOfView < 180 is a camera; anything else is a broken invariant.
    void setFieldOfView(float fieldOfView);
    float getFieldOfView() const { return m_fieldOfView; }
    float getNear() const { return m_near; }
    float getFar() const { return m_far; }
    void setNear(float zNear) { m_near = zNear; }
    void setFar(float zFar) { m_far = zFar; }

    // Perspective from the field of view, the aspect (width / height) and the two planes.
    const Mat4& computeProjection(float aspect);
    void setProjectionMatrix(const Mat4& projection) { m_projectionMatrix = projection; }
    const Mat4& getProjectionMatrix() const { return m_projectionMatrix; }
    const Mat4& getViewMatrix() const { return m_viewMatrix; }

protected:
    Mat4 m_projectionMatrix;
    Mat4 m_viewMatrix;
    float m_fieldOfView = 45.f;
    float m_near;
    float m_far;
};
