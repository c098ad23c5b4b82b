#pragma once

#include "math/Vec3.h"
#include "scene/CameraController.h"

// A camera item with a hand-held shake: gradient noise over (frequency * position, speed * time)
// added to each angle. The position itself does not shake.
class HandHeldCameraController : public CameraController
{
public:
    HandHeldCameraController(const ChannelArray& channels, const Vec3& noiseFrequency, const Vec3& noiseAmplitude,
                             float noiseSpeed);

    // Needs the process-wide noise generator with its tables filled.
    void update(Node& node, float time) override;

private:
    Vec3 m_noiseFrequency;
    Vec3 m_noiseAmplitude;
    float m_noiseSpeed;
};
