#pragma once

#include "parts/ForwardScene.h"

#include "effects/AtmosphereModel.h"
#include "effects/LensFlare.h"
#include "effects/ParticleSystem.h"
#include "math/Envelope.h"
#include "post/BlitEngine.h"
#include "rend/UniformBuffer.h"
#include "showformats/LightwaveSceneLoader.h"

#include <vector>

// Beats 0 to 192: a planet with its atmosphere before a star dome, seen through hand-held
// cameras; a spiral of light swallowed by the sun and sprayed out again, the asteroid belt
// bursting out at beat 32, the title, the group logo and a butterfly as clouds of light,
// and the planet exploding from beat 160.
class Space : public ForwardScene
{
public:
    Space() = default;
    ~Space() override;

    void terminate() override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    bool reload() override;

    // The camera an envelope value selects: its whole part when that names a camera; a value
    // past the last camera, below zero or not a number selects the last one (0 without cameras).
    static size_t cameraIndex(float selection, size_t cameraCount);
    const RefPtr<BlitEngine>& getBlitEngine() const { return m_blitEngine; }

protected:
    RefPtr<Scene> createScene() override;

private:
    bool readParameters();
    RefPtr<Node> buildTree();
    RefPtr<Node> buildAsteroids(const RefPtr<Node>& programNode, int blockIndex);
    RefPtr<Node> buildParticles();
    void updateSpiralAndBelt(float beat);
    void updateComposite(float beat, float sx, float sy);

    std::vector<RefPtr<Camera>> m_cameras;
    RefPtr<Envelope> m_cameraSelect;
    RefPtr<ParticleSystem> m_spiral;
    RefPtr<ParticleSystem> m_belt;
    RefPtr<AtmosphereModel> m_atmosphere;
    RefPtr<UniformBuffer> m_atmosphereBuffer;
    RefPtr<Envelope> m_timeOfDay;
    RefPtr<LensFlare> m_lensFlare;
    RefPtr<Envelope> m_flareIntensity;
    RefPtr<BlitEngine> m_blitEngine;
    RefPtr<Envelope> m_lutFade;
    RefPtr<Envelope> m_distortZ;
    RefPtr<Envelope> m_distortY;
    RefPtr<ParticleSystem> m_titleLogo;
    RefPtr<ParticleSystem> m_groupLogo;
    RefPtr<ParticleSystem> m_butterfly;
    RefPtr<Envelope> m_echoTwist;
    RefPtr<Envelope> m_explode;
    RefPtr<Envelope> m_gammaY;
    RefPtr<Envelope> m_gammaX;
    RefPtr<Envelope> m_echoPush;

    RefPtr<ParticleSystem> m_starShell;
    RefPtr<Program> m_starsProgram;
    RefPtr<Program> m_flashProgram;
    RefPtr<Program> m_explodingProgram;
    // The scene file while the scene is built; released after.
    RefPtr<LightwaveSceneLoader> m_sceneFile;
};
