#include "parts/ChargeAndBlast.h"

#include "showformats/ChargeAndBlastSceneShape.h"
#include "parts/CircleVortex.h"
#include "parts/CloudParticles.h"
#include "parts/PartStates.h"
#include "parts/SceneBuilding.h"

#include "core/Log.h"
#include "effects/CuboidTube.h"
#include "effects/DrawableCubeGrid.h"
#include "effects/DrawableParticleSystem.h"
#include "math/Perlin.h"
#include "rend/Device.h"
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

const MachinePart::Setup kSetup = {
    kPartName,
    ChargeAndBlast::SCENE_FILE,
    "cuboid4-1.rmsh",
    ChargeAndBlast::ENVELOPE_COUNT,
    ChargeAndBlast::FIRST_BEAT,
    {ChargeAndBlast::WATER_PULSE, ChargeAndBlast::RING_SCALE, ChargeAndBlast::RING_OFFSET,
     ChargeAndBlast::RING_DISTORTION, ChargeAndBlast::FOOT_TRIGGER, ChargeAndBlast::TUBE_TRAVEL,
     ChargeAndBlast::CIRCLE_SCALE, ChargeAndBlast::CIRCLE_OFFSET, ChargeAndBlast::VORTEX_ANGLE,
     ChargeAndBlast::VORTEX_RADIUS, ChargeAndBlast::GAMMA_Y, ChargeAndBlast::GAMMA_X},
};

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

ChargeAndBlast::ChargeAndBlast() : MachinePart(kSetup) {}

ChargeAndBlast::~ChargeAndBlast() = default;

std::string ChargeAndBlast::shapeFault(const std::vector<LightwaveItem>& items, int binCount) const
{
    return ChargeAndBlastSceneShape::sceneFault(items, binCount);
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
    RefPtr<Node> seaBranch;
    if (!m_skyAndSea->build(need, this, m_waterProgram, seaBranch) ||
        !m_islands->build(need, root, *m_skyAndSea, items, anchors, seaBranch) || !m_lightBalls->create(anchors) ||
        !buildMachine(need, root) || !buildEffects(need, root))
        return nullptr;
    Carried start{TrailMarks::State(), m_laser->startState(), m_lightBalls->startState()};
    m_carried.reset(FIRST_BEAT, std::move(start), [this](Carried& state, float beat) { step(state, beat); });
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
    RefPtr<Node> laserSamplers = samplers(need, laser, {{"particle", "pointlight.png"}});
    if (!chain(laserNode, {additive(), laserSamplers}))
        return false;
    append(laserSamplers, new DrawableParticleSystem(m_laser->getBeam()));
    append(laserSamplers, new DrawableParticleSystem(m_laser->getParticles()));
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

void ChargeAndBlast::terminate()
{
    MachinePart::terminate();
    m_laser = nullptr;
    m_lightBalls = nullptr;
    m_metaballs = nullptr;
    m_cloudParticleProgram = m_metaProgram = nullptr;
    m_islands = nullptr;
}

void ChargeAndBlast::step(Carried& state, float beat)
{
    if (beat < BLAST) {
        updateMachine(beat);
        m_legs->markFeet(state.marks, beat, envelope(FOOT_TRIGGER, beat));
        m_laser->step(state.laser, beat, envelope(LASER, beat));
    }
    m_lightBalls->step(state.lightBalls, beat, envelope(LIGHT_BALL_BRIGHTNESS, beat));
}

void ChargeAndBlast::pose(float beat)
{
    const Carried& state = m_carried.state();
    // The machine shows up to and with the blast's beat.
    if (beat <= BLAST) {
        m_legs->update(beat, legControls(beat), state.marks);
        m_laser->pose(state.laser, beat, envelope(LASER, beat));
    }
    m_lightBalls->pose(state.lightBalls, beat, m_legs->getBody()->getWorldPosition());
    if (beat >= BLAST && beat <= METABALLS_END)
        m_metaballs->update(beat, *m_envelopes[METABALL_STRENGTH - 1], m_camera->getWorldPosition());
}

bool ChargeAndBlast::upload(float beat)
{
    bool ok = m_lightBalls->upload();
    if (beat <= BLAST)
        ok = m_legs->upload() && m_laser->upload() && ok;
    if (beat >= BLAST && beat <= METABALLS_END)
        ok = m_metaballs->polygonize() && ok;
    return ok;
}

void ChargeAndBlast::setProgramUniforms(RefPtr<Device>& device, float beat)
{
    MachinePart::setProgramUniforms(device, beat);
    device->setProgram(m_cloudParticleProgram);
    m_cloudParticleProgram->setUniform4f("AnimationParams", 0.25f, 0.25f, 4.0f, 4.0f);
    // Machines and islands flicker with the laser's charge.
    const float emissive = 4.0f * std::fabs(Perlin::instance().noise1(8.0f * beat)) * envelope(LASER, beat);
    m_islands->setUniforms(device, emissive, envelope(DAMAGE, beat), envelope(DAMAGE_SCALE, beat));
    device->setProgram(m_metaProgram);
    m_metaProgram->setUniform1f("emissive", emissive);
}

void ChargeAndBlast::updateComposite(float beat)
{
    MachinePart::updateComposite(beat);
    const std::array<float, 3> distort = m_blitEngine->getSettings().distortParams;
    m_blitEngine->setDistortParams(distort[0], envelope(DISTORT_Y, beat), envelope(DISTORT_Z, beat));
    m_blitEngine->setNoiseAmount(envelope(NOISE_AMOUNT, beat));
}
