/*
 * Plays a camera item's channels and adds noise to the three angles before they reach the node.
 */
#include "scene/HandHeldCameraController.h"

#include "math/Perlin.h"
#include "math/Vec2.h"

HandHeldCameraController::HandHeldCameraController(const ChannelArray& channels, const Vec3& noiseFrequency,
                                                   const Vec3& noiseAmplitude, float noiseSpeed)
    : CameraController(channels), m_noiseFrequency(noiseFrequency), m_noiseAmplitude(noiseAmplitude),
      m_noiseSpeed(noiseSpeed)
{
}

void HandHeldCameraController::update(Node& node, float time)
{
    const Perlin& perlin = Perlin::instance();
    Vec3 position = evaluatePosition(time);
    Vec3 angles = cameraAngles(time);
    float s = m_noiseSpeed * time;
    Vec3 shake;
    // Each axis samples with its own coordinate: frequency 0.5 at x = 4 gives a first noise
    // coordinate of 2. A camera that stands still therefore shakes only through s.
    for (int axis = 0; axis < 3; ++axis)
        shake[axis] = perlin.noise2(Vec2(m_noiseFrequency[axis] * position[axis], s)) * m_noiseAmplitude[axis];
    node.setPosition(position);
    node.setRotation(Vec3(shake.x + angles.x, shake.y + angles.y, shake.z + angles.z));
}
