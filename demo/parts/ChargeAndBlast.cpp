#include "parts/ChargeAndBlast.h"

#include "showformats/ChargeAndBlastSceneShape.h"
#include "parts/CircleVortex.h"
#include "parts/CloudParticles.h"
#include "parts/MachineParameters.h"
#include "showformats/ParameterFile.h"
#include "parts/PartStates.h"
#include "parts/PickIndex.h"
#include "parts/SceneBuilding.h"

#include "core/Log.h"
#include "effects/CuboidTube.h"
#include "effects/DrawableCubeGrid.h"
#include "effects/DrawableParticleSystem.h"
#include "io/FramebufferLibrary.h"
#include "math/Perlin.h"
#include "rend/Device.h"
#include "rend/StandardMatrix.h"
#include "scene/CameraController.h"
#include "scene/PositionController.h"
#include "scene/PositionRotationController.h"
#include "scene/RotationController.h"
#include "scene/ScaleController.h"
#include "scene/StartStopController.h"
#include "scenegraph/Group.h"
#include "scenegraph/InstancedSubModel.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/SubModel.h"
#include "scenegraph/UniformBlockNode.h"

#include <algorithm>
#include <cmath>

using namespace SceneBuilding;
using namespace PartStates;

namespace {

constexpr const char* kPartName = "ChargeAndBlast";
constexpr int kPieces = ChargeAndBlastSceneShape::PIECES;
constexpr int kCameras = 4;
constexpr int kRingBin = 2;
constexpr int kTubeBin = 3;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr float kRememberedBeats = 16.0f;
constexpr float kReplayStep = 1.0f / 16.0f;
constexpr float kLongestFrame = 2.0f;
// The metaball field halves every frame: a beat of replay leaves nothing older to see.
constexpr float kRememberedField = 1.0f;

RefPtr<Node> withMask(RefPtr<Node> node)
{
    node->setMask(kAllBits);
    return node;
}

// Shown only from `start` to `stop`, both included.
RefPtr<Node> during(RefPtr<Node> node, float start, float stop)
{
    node->addController(new StartStopController(start, stop));
    return node;
}

RefPtr<Node> additive() { return new AllStatesNode(depthTestedOnly(), blending(BLEND_ONE, BLEND_ONE), noCulling()); }

RefPtr<Node> darkening()
{
    return new AllStatesNode(depthTestedOnly(), blending(BLEND_ZERO, BLEND_ONE_MINUS_SRC_COLOR), noCulling());
}

Vec3 positionAtStart(const LightwaveItem& item)
{
    return Vec3(item.channels[0]->evaluate(0.0f), item.channels[1]->evaluate(0.0f), item.channels[2]->evaluate(0.0f));
}

// A channel of keys at the given beats and values; stepped keys hold until the next.
RefPtr<Envelope> keyed(std::initializer_list<std::pair<float, float>> keys, int32_t span)
{
    RefPtr<Envelope> envelope = new Envelope();
    for (const auto& [beat, value] : keys) {
        EnvelopeKey key;
        key.m_time = beat;
        key.m_value = value;
        key.m_spantype = span;
        envelope->addKey(key);
    }
    return envelope;
}

} // namespace

ChargeAndBlast::~ChargeAndBlast() = default;

RefPtr<Scene> ChargeAndBlast::createScene()
{
    m_sceneFile = new LightwaveSceneLoader();
    m_sceneFile->m_tempo = 160.0f;
    if (!m_sceneFile->load(SCENE_FILE))
        return nullptr;
    ResourceCheck need(kPartName);
    RefPtr<Mesh> machine = need.mesh("cuboid4-1.rmsh");
    if (!need.ok())
        return nullptr;
    const std::string fault = ChargeAndBlastSceneShape::sceneFault(m_sceneFile->m_items, machine->getIndexBinCount());
    if (!fault.empty()) {
        Log::instance().writeFormatted("%s: %s: %s", kPartName, SCENE_FILE, fault.c_str());
        return nullptr;
    }

    m_fbo = FramebufferLibrary::instance().find("backbuffer");
    m_shadowFbo = FramebufferLibrary::instance().find("shadow");
    if (!m_fbo || !m_shadowFbo) {
        Log::instance().writeFormatted("%s: missing framebuffer %s", kPartName, m_fbo ? "shadow" : "backbuffer");
        return nullptr;
    }
    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_skyAndSea = new SkyAndSea();
    if (!readParameters())
        return nullptr;
    m_waterProgram = need.program("awakening/water");
    if (!m_waterProgram || !m_skyAndSea->setupBlocks(kPartName, m_waterProgram))
        return nullptr;

    RefPtr<Node> root = buildTree();
    m_sceneFile = nullptr;
    if (!root)
        return nullptr;
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

bool ChargeAndBlast::readParameters()
{
    MachineParameters read;
    if (!read.read(kPartName, ENVELOPE_COUNT))
        return false;
    // The depth-of-field blur always runs two passes, whatever the file says.
    read.composite.passes[CompositeRecord::EFFECT_BLUR] = 2;
    if (!m_blitEngine->setSettings(read.composite) || !m_skyAndSea->setParameters(read.atmosphere, read.water))
        return false;
    m_envelopes.resize(ENVELOPE_COUNT);
    for (size_t i = 0; i < m_envelopes.size(); ++i)
        ParameterFile::take(m_envelopes[i], read.envelopes[i]);
    return true;
}

bool ChargeAndBlast::reload()
{
    // The records land in objects the scene built: nothing to read into before that.
    return getScene() && readParameters();
}

RefPtr<Node> ChargeAndBlast::buildTree()
{
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Node> root = withMask(new Group());
    RefPtr<Node> previous = root;
    for (size_t i = items.size() - kCameras; i < items.size(); ++i) {
        RefPtr<Node> camera = new Camera(45.0f, 1.0f, 1024.0f);
        camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        camera->addController(new CameraController(items[i].channels));
        NodeConnector::insertSibling(previous, camera, false);
        previous = camera;
        m_cameras.push_back(camera);
    }
    m_shadowCamera = m_cameras.back();
    m_mainCamera = m_camera = m_cameras.front();

    ResourceCheck need(kPartName);
    m_islands = new BlastIslands();
    m_lightBalls = new PipeLightBalls();
    std::vector<std::pair<Vec3, Vec3>> anchors;
    if (!m_skyAndSea->build(need, root, this, m_waterProgram) ||
        !m_islands->build(need, root, *m_skyAndSea, items, anchors) || !m_lightBalls->create(anchors) ||
        !buildMachine(need, root) || !buildEffects(need, root))
        return nullptr;
    return root;
}

bool ChargeAndBlast::buildMachine(ResourceCheck& need, const RefPtr<Node>& root)
{
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Program> cuboid = need.program("chargeandblast/cuboid");
    RefPtr<Program> shadow = need.program("forward/basic_shadow");
    m_ringProgram = need.program("awakening/cuboid_ring");
    RefPtr<Program> tubes = need.program("awakening/cuboid_tube");
    RefPtr<Mesh> mesh = need.mesh("cuboid4-1.rmsh");
    RefPtr<Mesh> tubeMesh = need.mesh("cuboid3-1.rmsh");
    if (!need.ok())
        return false;
    if (m_skyAndSea->atmosphereBinding(*cuboid) < 0 || tubeMesh->getIndexBinCount() <= kTubeBin) {
        Log::instance().writeFormatted("%s: program %s has no block AtmosphereModel or cuboid3-1.rmsh no tube bin",
                                       kPartName, cuboid->getName().c_str());
        return false;
    }
    const std::initializer_list<std::pair<const char*, const char*>> pieceTextures = {
        {"diffuse", "circuit2-diff.jpg"}, {"specular", "circuit2-spec.jpg"}, {"depth", "shadow_depth"}};
    RefPtr<Node> pieceSamplers = samplers(need, cuboid, pieceTextures);
    RefPtr<Node> machine = during(withMask(new ProgramNode(cuboid, shadow)), FIRST_BEAT, BLAST);
    if (!chain(machine, {withMask(new UniformBlockNode(m_skyAndSea->atmosphereBinding(*cuboid),
                                                       m_skyAndSea->atmosphereBuffer())),
                         withMask(new Model(mesh)), pieceSamplers}))
        return false;
    pieceSamplers->setMask(kAllBits);

    std::vector<RefPtr<Node>> pieces;
    int wrapped = -1;
    for (int i = 0; i < kPieces; ++i) {
        const LightwaveItem& item = items[size_t(i)];
        RefPtr<Node> piece = withMask(new SubModel(mesh->getIndexBin(item.layer - 1)));
        if (item.animated[0] && item.animated[1]) {
            piece->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
            piece->addController(new PositionRotationController(item.channels));
        } else {
            int32_t flags = Transform::T_TRANSLATION;
            piece->setPosition(positionAtStart(item));
            if (item.animated[1]) {
                flags |= Transform::T_ROTATION;
                piece->addController(new RotationController(item.channels));
            } else if (item.animated[2]) {
                flags |= Transform::T_SCALE;
                piece->addController(new ScaleController(item.channels));
            }
            piece->setFlags(flags);
        }
        if (wrapped < 0 && i > 0 && item.layer == 5)
            wrapped = i;
        pieces.push_back(piece);
    }
    for (int i = 0; i < kPieces; ++i) {
        const int parent = items[size_t(i)].parent;
        RefPtr<Node> above = parent >= 0 ? pieces[size_t(parent)] : pieceSamplers;
        NodeConnector::insertChildSibling(above, pieces[size_t(i)], true);
    }
    // The laser's piece hangs under its aim by now.
    for (int i = 0; i < kPieces; ++i)
        if (ChargeAndBlastSceneShape::isLaserPiece(items[size_t(i)]) && !createLaser(pieces[size_t(i)]))
            return false;
    m_legs = new MachineLegs();
    if (!m_legs->build(pieceSamplers->getChild(), "CuboidRingsInstanceData2"))
        return false;
    if (wrapped >= 0) {
        RefPtr<Node> own = samplers(need, cuboid, pieceTextures);
        if (!own || !NodeConnector::relinkChildNode(pieces[size_t(wrapped)], own))
            return false;
        own->setMask(kAllBits);
    }
    append(root, machine);

    RefPtr<Node> ringNode = during(withMask(new ProgramNode(m_ringProgram, false)), FIRST_BEAT, BLAST);
    RefPtr<Node> ringSamplers =
        samplers(need, m_ringProgram, {{"diffuse", "shockwave.jpg"}, {"instanceData", "CuboidRingsInstanceData2"}});
    if (!chain(ringNode, {ringSamplers, withMask(new Model(mesh)),
                          withMask(new InstancedSubModel(mesh->getIndexBin(kRingBin)))}))
        return false;
    ringSamplers->setMask(kAllBits);
    append(root, ringNode);

    RefPtr<Node> tubeModel = new Model(tubeMesh);
    RefPtr<Node> tubeNode = during(new ProgramNode(tubes, false), FIRST_BEAT, BLAST);
    if (!chain(tubeNode, {additive(), samplers(need, tubes, {{"diffuse", "korridor_flash.png"}}), tubeModel}))
        return false;
    for (int k = 0; k < MachineLegs::LEGS; ++k) {
        RefPtr<Node> tube = new CuboidTube(tubeMesh->getIndexBin(kTubeBin), k, tubes, m_envelopes[TUBE_FLASH - 1]);
        tube->setFlags(Transform::T_MATRIX);
        NodeConnector::insertChildSibling(tubeModel, tube, false);
        m_legs->setTube(k, tube);
    }
    append(root, tubeNode);
    return true;
}

bool ChargeAndBlast::createLaser(const RefPtr<Node>& laserNode)
{
    if (!m_laser)
        m_laser = new LaserBeam();
    return m_laser->create(laserNode);
}

bool ChargeAndBlast::buildEffects(ResourceCheck& need, const RefPtr<Node>& root)
{
    m_metaProgram = need.program("chargeandblast/meta");
    m_spriteProgram = need.program("awakening/cuboid_particles");
    RefPtr<Program> laser = need.program("chargeandblast/laser_particle");
    RefPtr<Program> lightBalls = need.program("chargeandblast/lightball");
    m_cloudParticleProgram = need.program("chargeandblast/cloud_particle");
    m_circlesProgram = need.program("awakening/circles");
    m_cloudsProgram = need.program("clouds");
    if (!need.ok())
        return false;
    if (m_skyAndSea->atmosphereBinding(*m_metaProgram) < 0) {
        Log::instance().writeFormatted("%s: program chargeandblast/meta has no block AtmosphereModel", kPartName);
        return false;
    }

    // The metaballs over the islands, jumping between heights on the music.
    const LightwaveItem* blobs = nullptr;
    for (const LightwaveItem& item : m_sceneFile->m_items)
        if (!blobs && item.name == "Blobs")
            blobs = &item;
    m_metaballs = new Metaballs();
    if (!m_metaballs->create(blobs->channels))
        return false;
    ChannelArray place;
    place[CH_POSITION_X] = keyed({{0.0f, -60.0f}}, EnvelopeKey::ST_STEPPED);
    place[CH_POSITION_Y] = keyed({{576.0f, 10.0f}, {580.0f, 30.0f}, {586.0f, 10.0f}, {592.0f, 30.0f}, {628.0f, 10.0f},
                                  {632.0f, 47.0f}, {636.0f, 30.0f}},
                                 EnvelopeKey::ST_STEPPED);
    place[CH_POSITION_Z] = keyed({{0.0f, 0.0f}}, EnvelopeKey::ST_STEPPED);
    RefPtr<Node> grid = new DrawableCubeGrid(m_metaballs->getCubeGrid());
    grid->setFlags(Transform::T_TRANSLATION);
    grid->setPosition(Vec3(-60.0f, 30.0f, 0.0f));
    grid->addController(new PositionController(place));
    RefPtr<Node> metaNode = during(new ProgramNode(m_metaProgram, false), BLAST, METABALLS_END);
    if (!chain(metaNode, {new UniformBlockNode(m_skyAndSea->atmosphereBinding(*m_metaProgram),
                                               m_skyAndSea->atmosphereBuffer()),
                          samplers(need, m_metaProgram, {{"diffuse", "orange.png"}, {"specular", "circuit2-spec.jpg"}}),
                          grid}))
        return false;
    append(root, metaNode);

    RefPtr<Node> spriteSamplers = samplers(need, m_spriteProgram, {{"diffuse", "ring.jpg"}});
    RefPtr<Node> spriteNode = during(new ProgramNode(m_spriteProgram, false), FIRST_BEAT, BLAST);
    if (!chain(spriteNode, {additive(), spriteSamplers}))
        return false;
    append(spriteSamplers, new DrawableParticleSystem(m_legs->getRingParticles()));
    append(spriteSamplers, new DrawableParticleSystem(m_legs->getTrailMarks().getParticles()));
    append(root, spriteNode);

    RefPtr<Node> laserNode = during(new ProgramNode(laser, false), FIRST_BEAT, BLAST);
    if (!chain(laserNode, {additive(), samplers(need, laser, {{"particle", "pointlight.png"}}),
                           new DrawableParticleSystem(m_laser->getParticles())}))
        return false;
    append(root, laserNode);

    RefPtr<Node> ballNode = new ProgramNode(lightBalls, false);
    if (!chain(ballNode, {additive(),
                          samplers(need, lightBalls,
                                   {{"particle", "lightning2.jpg"}, {"color_lut", "default_color_lut.jpg"}}),
                          new DrawableParticleSystem(m_lightBalls->getParticles())}))
        return false;
    append(root, ballNode);

    RefPtr<ParticleSystem> clouds = createCloudParticles();
    RefPtr<ParticleSystem> circles = createCircleVortex();
    if (!clouds || !circles)
        return false;
    RefPtr<Node> cloudNode = new ProgramNode(m_cloudParticleProgram, false);
    if (!chain(cloudNode, {darkening(), samplers(need, m_cloudParticleProgram, {{"particle", "clouds.jpg"}}),
                           new DrawableParticleSystem(clouds)}))
        return false;
    append(root, cloudNode);

    RefPtr<Node> vortex = new DrawableParticleSystem(circles);
    vortex->setFlags(Transform::T_TRANSLATION);
    vortex->setPosition(Vec3(-60.0f, 0.0f, 0.0f));
    RefPtr<Node> circleNode = new ProgramNode(m_circlesProgram, false);
    if (!chain(circleNode,
               {darkening(),
                samplers(need, m_circlesProgram, {{"particle", "circle2.png"}, {"color_lut", "default_color_lut.jpg"}}),
                vortex}))
        return false;
    append(root, circleNode);
    return true;
}

void ChargeAndBlast::addPathParticle(int leg, const Vec3& foot, float beat)
{
    m_legs->getTrailMarks().addPathParticle(leg, foot, beat);
}

void ChargeAndBlast::terminate()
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
    m_laser = nullptr;
    m_lightBalls = nullptr;
    m_metaballs = nullptr;
    m_shadowFbo = nullptr;
    m_cloudsProgram = m_waterProgram = m_ringProgram = m_spriteProgram = m_circlesProgram = nullptr;
    m_cloudParticleProgram = m_metaProgram = nullptr;
    m_islands = nullptr;
    m_sceneFile = nullptr;
}

void ChargeAndBlast::onUpdate(float beat)
{
    if (m_lastBeat < 0.0f || beat < m_lastBeat || beat - m_lastBeat > kLongestFrame)
        catchUp(beat);
    selectCamera(beat);
    advance(beat, true);
    m_lastBeat = beat;
    upload(beat);
}

void ChargeAndBlast::catchUp(float beat)
{
    restart();
    const float start = std::min(beat, std::max(FIRST_BEAT, beat - kRememberedBeats));
    // Nodes that follow a camera read where it stood at the update before: prime them from
    // this beat, not from the frame before the jump.
    ForwardScene::onUpdate(start);
    for (float b = start; b < beat; b += kReplayStep)
        advance(b, b >= beat - kRememberedField);
}

void ChargeAndBlast::restart()
{
    m_mainCamera = m_camera = m_cameras.front();
    m_shadowCamera = m_cameras.back();
    m_legs->restart();
    m_laser->restart();
    m_lightBalls->restart();
    m_metaballs->restart();
}

void ChargeAndBlast::selectCamera(float beat)
{
    const size_t k = pickIndex(envelope(CAMERA_SELECT, beat), m_cameras.size());
    m_mainCamera = m_cameras[k];
    m_shadowCamera = m_cameras.back();
    m_camera = m_mainCamera;
    // A field of view outside (0, 180) is no camera; the envelope is kept inside.
    static_cast<Camera*>(m_camera.get())->setFieldOfView(std::clamp(envelope(FIELD_OF_VIEW, beat), 1.0f, 179.0f));
    m_skyAndSea->update(envelope(TIME_OF_DAY, beat), m_camera->getWorldPosition(), 0.25f * beat);
}

void ChargeAndBlast::advance(float beat, bool withField)
{
    ForwardScene::onUpdate(beat);
    if (beat < BLAST) {
        MachineLegs::Controls controls;
        controls.ringScale = envelope(RING_SCALE, beat);
        controls.ringOffset = envelope(RING_OFFSET, beat);
        controls.footTrigger = envelope(FOOT_TRIGGER, beat);
        controls.tubeTravel = envelope(TUBE_TRAVEL, beat);
        m_legs->update(beat, controls);
        m_laser->update(beat, envelope(LASER, beat));
    }
    m_lightBalls->update(beat, envelope(LIGHT_BALL_BRIGHTNESS, beat), m_legs->getBody()->getWorldPosition());
    if (withField && beat >= BLAST && beat <= METABALLS_END)
        m_metaballs->update(beat, envelope(METABALL_STRENGTH, beat), m_camera->getWorldPosition());
}

bool ChargeAndBlast::upload(float beat)
{
    bool ok = m_lightBalls->upload();
    // The machine is drawn up to and with the blast's beat: after a jump the replay's legs and
    // sparks are what shows on it.
    if (beat <= BLAST)
        ok = m_legs->upload() && m_laser->upload() && ok;
    if (beat >= BLAST && beat <= METABALLS_END)
        ok = m_metaballs->polygonize() && ok;
    return ok;
}

void ChargeAndBlast::setProgramUniforms(RefPtr<Device>& device, float beat)
{
    device->setProgram(m_cloudsProgram);
    m_cloudsProgram->setUniform2f("CloudsOffset", 0.0f, 0.01f * beat);
    device->setProgram(m_waterProgram);
    m_waterProgram->setUniform1f("pulse", envelope(WATER_PULSE, beat));
    for (const RefPtr<Program>& program : {m_spriteProgram, m_ringProgram}) {
        device->setProgram(program);
        program->setUniform3f("distortParams", 16.0f, 0.0f, 0.01f * envelope(RING_DISTORTION, beat));
    }
    device->setProgram(m_cloudParticleProgram);
    m_cloudParticleProgram->setUniform4f("AnimationParams", 0.25f, 0.25f, 4.0f, 4.0f);
    // Machines and islands flicker with the laser's charge.
    const float emissive = 4.0f * std::fabs(Perlin::instance().noise1(8.0f * beat)) * envelope(LASER, beat);
    m_islands->setUniforms(device, emissive, envelope(DAMAGE, beat), envelope(DAMAGE_SCALE, beat));
    device->setProgram(m_metaProgram);
    m_metaProgram->setUniform1f("emissive", emissive);
    device->setProgram(m_circlesProgram);
    m_circlesProgram->setUniform1f("scale", envelope(CIRCLE_SCALE, beat));
    m_circlesProgram->setUniform1f("offset", -envelope(CIRCLE_OFFSET, beat));
    m_circlesProgram->setUniform1f("vortex_angle", envelope(VORTEX_ANGLE, beat));
    m_circlesProgram->setUniform1f("vortex_radius", envelope(VORTEX_RADIUS, beat));
}

void ChargeAndBlast::onDraw(RefPtr<Device>& device, float beat)
{
    // The rings' program draws the shadow map too: its uniforms are this frame's before that
    // pass, not what the last frame (or nothing, on the first) left in it.
    setProgramUniforms(device, beat);
    renderShadowPass(device, beat, m_shadowFbo, m_shadowCamera);
    device->storeMatrix(SM_TEXTURE, shadowTextureMatrix(*static_cast<Camera*>(m_shadowCamera.get())));
    ForwardScene::onDraw(device, beat);
    updateComposite(beat);
    m_blitEngine->apply(device, m_fbo->getWidth(), m_fbo->getHeight());
}

void ChargeAndBlast::updateComposite(float beat)
{
    m_blitEngine->setGammaParams(envelope(GAMMA_X, beat), envelope(GAMMA_Y, beat));
    // Depth is read with the range the scene was drawn with: the shadow camera's far plane is
    // 256 while it is the one selected.
    const Camera& camera = *static_cast<const Camera*>(m_camera.get());
    m_blitEngine->setCameraRange(camera.getNear(), camera.getFar());
    m_blitEngine->setLutFade(envelope(LUT_FADE, beat));
    const std::array<float, 3> distort = m_blitEngine->getSettings().distortParams;
    m_blitEngine->setDistortParams(distort[0], envelope(DISTORT_Y, beat), envelope(DISTORT_Z, beat));
    m_blitEngine->setNoiseAmount(envelope(NOISE_AMOUNT, beat));
    m_blitEngine->setNoiseTime(beat);
    m_blitEngine->setDOFParams(envelope(DOF_FOCUS, beat), envelope(DOF_SHARP, beat), envelope(DOF_FULL, beat));
}
