#pragma once

#include "parts/ForwardScene.h"
#include "parts/SkyAndSea.h"

#include "effects/ParticleSystem.h"
#include "math/Envelope.h"
#include "post/BlitEngine.h"
#include "rend/UniformBuffer.h"
#include "showformats/LightwaveSceneLoader.h"

#include <vector>

// Beats 656 to 720, the close: a sea in the golden evening, fifteen floating tech islands,
// the beagle circling and the damaged head, with the credits hovering over six islands.
// The scene's last camera also renders the shadow map the islands, the head and the sea read.
class Vondrel : public ForwardScene
{
public:
    Vondrel() = default;
    ~Vondrel() override;

    void terminate() override;
    void onUpdate(float beat) override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    bool reload() override;

    // The camera an envelope value selects: its whole part; anything at or past the count,
    // below zero or not a number selects the last camera.
    static size_t cameraIndex(float selection, size_t cameraCount);
    // World points to shadow-map coordinates and depth in [0, 1], after the division by w.
    static Mat4 shadowTextureMatrix(const Mat4& projection, const Mat4& view);

    const std::vector<RefPtr<Node>>& getCameras() const { return m_cameras; }
    const RefPtr<Node>& getShadowCamera() const { return m_shadowCamera; }
    const RefPtr<ParticleSystem>& getCredits() const { return m_credits; }
    const RefPtr<BlitEngine>& getBlitEngine() const { return m_blitEngine; }

protected:
    RefPtr<Scene> createScene() override;

private:
    bool readParameters();
    RefPtr<Node> buildTree();
    RefPtr<Node> buildIslands(std::vector<Vec3>& creditSpots);
    RefPtr<Node> buildHead();
    RefPtr<Node> buildCredits(const std::vector<Vec3>& creditSpots);
    void renderShadowMap(RefPtr<Device>& device, float beat);
    void setProgramUniforms(RefPtr<Device>& device, float beat);
    void updateComposite(float beat);

    RefPtr<Node> m_mainCamera;
    RefPtr<Node> m_shadowCamera;
    std::vector<RefPtr<Node>> m_cameras;
    RefPtr<Envelope> m_cameraSelect;
    RefPtr<Envelope> m_cameraFov;
    RefPtr<Envelope> m_dofX;
    RefPtr<Envelope> m_dofY;
    RefPtr<Envelope> m_dofZ;
    RefPtr<Envelope> m_lutFade;
    RefPtr<Envelope> m_distortZ;
    RefPtr<Envelope> m_distortY;
    RefPtr<BlitEngine> m_blitEngine;
    RefPtr<SkyAndSea> m_skyAndSea;
    RefPtr<Envelope> m_timeOfDay;
    RefPtr<Envelope> m_gammaY;
    RefPtr<Envelope> m_gammaX;
    RefPtr<Envelope> m_damage;
    RefPtr<Envelope> m_creditsPhase;
    RefPtr<ParticleSystem> m_credits;
    RefPtr<Envelope> m_timeOffset;
    RefPtr<Envelope> m_noiseAmount;

    // The programs given uniforms every frame, and the shadow target.
    RefPtr<Program> m_cloudsProgram;
    RefPtr<Program> m_seaProgram;
    RefPtr<Program> m_techProgram;
    RefPtr<Program> m_headProgram;
    RefPtr<Program> m_creditsProgram;
    RefPtr<Framebuffer> m_shadowTarget;
    // The scene file while the scene is built; released after.
    RefPtr<LightwaveSceneLoader> m_sceneFile;
};
