#pragma once

#include "effects/ParticleSystem.h"
#include "scenegraph/Drawable.h"

// Draws a particle system as points with the program above it in the scene.
class DrawableParticleSystem : public Drawable
{
public:
    explicit DrawableParticleSystem(const RefPtr<ParticleSystem>& particleSystem) : m_particleSystem(particleSystem) {}

    void onDraw(RefPtr<Device>& device, float time) override;

    const RefPtr<ParticleSystem>& getParticleSystem() const { return m_particleSystem; }

private:
    RefPtr<ParticleSystem> m_particleSystem;
};
