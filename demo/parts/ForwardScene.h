#pragma once

#include "Part.h"

#include "rend/Framebuffer.h"
#include "scenegraph/Camera.h"
#include "scenegraph/Scene.h"
#include "scenegraph/StateSet.h"

#include <cstdint>

// A part made of one scene graph seen through one camera: the part builds the scene once,
// this class animates it at the show's beat and renders it into the part's framebuffer.
// Post-processing and the composite into the window are the part's own step.
class ForwardScene : public Part
{
public:
    ForwardScene() = default;
    ~ForwardScene() override;

    bool initiate() override;
    void terminate() override;
    void onUpdate(float beat) override;
    void onDraw(RefPtr<Device>& device, float beat) override;
    // Projection from the camera at this size, the scene pass's base states, the draw.
    virtual void renderScene(RefPtr<Device>& device, float beat, int width, int height, uint32_t mask);

    // The depth of the nodes with mask bit 0 as `shadowCamera` sees them (45 degrees, 1 to 256)
    // into `target`, drawn with the alternate programs and pushed back by a polygon offset so
    // surfaces do not shadow themselves. The part's camera is back after; the shadow camera
    // keeps this pass's projection for shadowTextureMatrix.
    void renderShadowPass(RefPtr<Device>& device, float beat, const RefPtr<Framebuffer>& target,
                          const RefPtr<Node>& shadowCamera);
    // The camera's last projection and its view, with clip space mapped to [0, 1]: world
    // positions to shadow-map coordinates and depth.
    static Mat4 shadowTextureMatrix(const Camera& camera);

    const RefPtr<Scene>& getScene() const { return m_scene; }
    const RefPtr<Framebuffer>& getFramebuffer() const { return m_fbo; }
    const RefPtr<Node>& getCamera() const { return m_camera; }
    const float* getInvViewport() const { return m_invViewport; }
    const float* getProjectionTerms() const { return m_projectionTerms; }

protected:
    // Builds the part's scene; sets m_fbo and m_camera (a Camera). Null, with a log line
    // naming what was missing, when it cannot.
    virtual RefPtr<Scene> createScene() = 0;

    RefPtr<Framebuffer> m_fbo;
    RefPtr<Scene> m_scene;
    RefPtr<StateSet> m_stateSet;
    RefPtr<Node> m_camera;
    float m_invViewport[2] = {0.0f, 0.0f};
    // Elements 0, 5, 11, 14 and 15 of the inverse projection: enough to turn depth back
    // into view-space position in the post passes.
    float m_projectionTerms[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
