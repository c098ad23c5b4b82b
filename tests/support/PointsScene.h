#pragma once

#include "effects/ParticleSystem.h"
#include "parts/ForwardScene.h"

// A forward scene of one camera (90 degrees, at the origin, looking down -z) and a
// particle system drawn as 8-pixel points in their COLOR under `program`.
class PointsScene : public ForwardScene
{
public:
    PointsScene(RefPtr<Framebuffer> fbo, RefPtr<Program> program) : m_target(fbo), m_program(program) {}

    RefPtr<ParticleSystem> m_points = new ParticleSystem();
    bool m_withCamera = true;
    const RefPtr<Framebuffer>& target() const { return m_target; }

    // The points' program: compiled, or null with the test failed.
    static RefPtr<Program> pointProgram();

protected:
    RefPtr<Scene> createScene() override;

private:
    RefPtr<Framebuffer> m_target;
    RefPtr<Program> m_program;
};
