#include "parts/MachinePart.h"

#include "parts/MachineParameters.h"
#include "parts/PickIndex.h"
#include "parts/SceneBuilding.h"
#include "showformats/ParameterFile.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "io/FramebufferLibrary.h"
#include "rend/Device.h"
#include "rend/StandardMatrix.h"

#include <algorithm>

using namespace SceneBuilding;

MachinePart::~MachinePart() = default;

RefPtr<Scene> MachinePart::createScene()
{
    const char* name = m_setup.name;
    m_sceneFile = new LightwaveSceneLoader();
    m_sceneFile->m_tempo = 160.0f;
    if (!m_sceneFile->load(DataFolder::file(m_setup.sceneFile)))
        return nullptr;
    ResourceCheck need(name);
    RefPtr<Mesh> machine = need.mesh(m_setup.machineMesh);
    if (!need.ok())
        return nullptr;
    if (const std::string fault = shapeFault(m_sceneFile->m_items, machine->getIndexBinCount()); !fault.empty()) {
        Log::instance().writeFormatted("%s: %s: %s", name, m_setup.sceneFile, fault.c_str());
        return nullptr;
    }

    m_fbo = FramebufferLibrary::instance().find("backbuffer");
    m_shadowFbo = FramebufferLibrary::instance().find("shadow");
    if (!m_fbo || !m_shadowFbo) {
        Log::instance().writeFormatted("%s: missing framebuffer %s", name, m_fbo ? "shadow" : "backbuffer");
        return nullptr;
    }
    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_skyAndSea = new SkyAndSea();
    if (!readParameters())
        return nullptr;
    m_waterProgram = need.program("awakening/water");
    if (!m_waterProgram || !m_skyAndSea->setupBlocks(name, m_waterProgram))
        return nullptr;

    RefPtr<Node> root = buildTree();
    m_sceneFile = nullptr;
    if (!root)
        return nullptr;
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

bool MachinePart::readParameters()
{
    MachineParameters read;
    if (!read.read(m_setup.name, m_setup.envelopeCount))
        return false;
    // The depth-of-field blur always runs two passes, whatever the file says.
    read.composite.passes[CompositeRecord::EFFECT_BLUR] = 2;
    if (!m_blitEngine->setSettings(read.composite) || !m_skyAndSea->setParameters(read.atmosphere, read.water))
        return false;
    m_envelopes.resize(size_t(m_setup.envelopeCount));
    for (size_t i = 0; i < m_envelopes.size(); ++i)
        ParameterFile::take(m_envelopes[i], read.envelopes[i]);
    return true;
}

bool MachinePart::reload()
{
    // The records land in objects the scene built: nothing to read into before that. What was
    // carried was stepped with the old envelopes.
    if (!getScene() || !readParameters())
        return false;
    restartCarried();
    return true;
}

void MachinePart::terminate()
{
    ForwardScene::terminate();
    m_mainCamera = m_shadowCamera = nullptr;
    m_cameras.clear();
    if (m_blitEngine)
        m_blitEngine->terminate();
    m_blitEngine = nullptr;
    m_skyAndSea = nullptr;
    m_envelopes.clear();
    if (m_legs)
        m_legs->terminate();
    m_legs = nullptr;
    m_shadowFbo = nullptr;
    m_cloudsProgram = m_waterProgram = m_ringProgram = m_spriteProgram = m_circlesProgram = nullptr;
    m_sceneFile = nullptr;
}

void MachinePart::onUpdate(float beat)
{
    selectCamera(beat);
    stepTo(beat);
    ForwardScene::onUpdate(beat);
    // The sky follows the eye where the camera stands at this beat, after a cut too.
    m_skyAndSea->update(envelope(TIME_OF_DAY, beat), m_camera->getWorldPosition(), 0.25f * beat);
    pose(beat);
    upload(beat);
}

void MachinePart::updateMachine(float beat)
{
    m_scene->setTime(beat);
    m_scene->updateBranch(*m_legs->getBody()->getParent());
}

void MachinePart::selectCamera(float beat)
{
    const size_t k = pickIndex(envelope(CAMERA_SELECT, beat), m_cameras.size());
    m_mainCamera = m_cameras[k];
    m_shadowCamera = m_cameras.back();
    m_camera = m_mainCamera;
    // A field of view outside (0, 180) is no camera; the envelope is kept inside.
    static_cast<Camera*>(m_camera.get())->setFieldOfView(std::clamp(envelope(FIELD_OF_VIEW, beat), 1.0f, 179.0f));
}

MachineLegs::Controls MachinePart::legControls(float beat) const
{
    const EnvelopeNumbers& n = m_setup.numbers;
    MachineLegs::Controls controls;
    controls.ringScale = envelope(n.ringScale, beat);
    controls.ringOffset = envelope(n.ringOffset, beat);
    controls.footTrigger = envelope(n.footTrigger, beat);
    controls.tubeTravel = envelope(n.tubeTravel, beat);
    return controls;
}

void MachinePart::setProgramUniforms(RefPtr<Device>& device, float beat)
{
    const EnvelopeNumbers& n = m_setup.numbers;
    device->setProgram(m_cloudsProgram);
    m_cloudsProgram->setUniform2f("CloudsOffset", 0.0f, 0.01f * beat);
    device->setProgram(m_waterProgram);
    m_waterProgram->setUniform1f("pulse", envelope(n.waterPulse, beat));
    for (const RefPtr<Program>& program : {m_spriteProgram, m_ringProgram}) {
        device->setProgram(program);
        program->setUniform3f("distortParams", 16.0f, 0.0f, 0.01f * envelope(n.ringDistortion, beat));
    }
    device->setProgram(m_circlesProgram);
    m_circlesProgram->setUniform1f("scale", envelope(n.circleScale, beat));
    m_circlesProgram->setUniform1f("offset", -envelope(n.circleOffset, beat));
    m_circlesProgram->setUniform1f("vortex_angle", envelope(n.vortexAngle, beat));
    m_circlesProgram->setUniform1f("vortex_radius", envelope(n.vortexRadius, beat));
}

void MachinePart::onDraw(RefPtr<Device>& device, float beat)
{
    // The rings' program draws the shadow map too: its uniforms are this frame's before that
    // pass, not what the last frame (or nothing, on the first) left in it.
    setProgramUniforms(device, beat);
    renderShadowPass(device, beat, m_shadowFbo, m_shadowCamera);
    // Every program bound from here on gets the world-to-shadow-map matrix with its others.
    device->storeMatrix(SM_TEXTURE, shadowTextureMatrix(*static_cast<Camera*>(m_shadowCamera.get())));
    ForwardScene::onDraw(device, beat);
    updateComposite(beat);
    m_blitEngine->apply(device, m_fbo->getWidth(), m_fbo->getHeight());
}

void MachinePart::updateComposite(float beat)
{
    const EnvelopeNumbers& n = m_setup.numbers;
    m_blitEngine->setGammaCurves(beat, *m_envelopes[size_t(n.gammaX - 1)], *m_envelopes[size_t(n.gammaY - 1)]);
    // Depth of field and occlusion read depth with the range the scene was drawn with, which is
    // the shadow camera's (far plane 256) while it is the one selected.
    const Camera& camera = *static_cast<const Camera*>(m_camera.get());
    m_blitEngine->setCameraRange(camera.getNear(), camera.getFar());
    m_blitEngine->setLutFade(envelope(LUT_FADE, beat));
    m_blitEngine->setNoiseTime(beat);
    m_blitEngine->setDOFParams(envelope(DOF_FOCUS, beat), envelope(DOF_SHARP, beat), envelope(DOF_FULL, beat));
}
