/*
 * Copies the camera's x and z into the driven node at each controller update.
 */
#include "parts/SkyFollowCamera.h"

#include "parts/ForwardScene.h"

void SkyFollowCamera::update(Node& node, float)
{
    const RefPtr<Node>& camera = m_scene->getCamera();
    if (!camera)
        return;
    const Vec3& eye = camera->getTransform().position;
    node.setPosition(Vec3(eye.x, 0.f, eye.z));
}
