/*
 * Builds the scene tree of one part and moves it along by beat. sceneFault() checks the file
 * layout that buildTree() depends on; buildTree() makes the cameras, then the sea, the machine and
 * the effects, the later ones using what the earlier ones made. What depends on earlier beats, the
 * foot marks and the light balls, lives in a Carried state: step() moves it on, pose() copies the
 * balls into the drawn particles and upload() sends the particles out. Envelopes read at the
 * current beat supply the changing values.
 */
#include "parts/Awakening.h"

#include "parts/CircleVortex.h"
#include "showformats/MachineRigShape.h"
#include "parts/PartStates.h"
#include "parts/RandomSigned.h"
#include "parts/SceneBuilding.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "effects/CuboidTube.h"
#include "effects/DrawableParticleSystem.h"
#include "scene/CameraController.h"
#include "scene/FollowNodeController.h"
#include "scene/PositionRotationController.h"
#include "scene/RotationController.h"
#include "scene/StartStopController.h"
#include "scenegraph/Group.h"
#include "scenegraph/InstancedSubModel.h"
#include "scenegraph/LookAtCamera.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SubModel.h"
#include "scenegraph/UniformBlockNode.h"

#include <cmath>

using namespace SceneBuilding;
using namespace PartStates;

namespace {

constexpr const char* kPartName = "Awakening";
constexpr int kPieces = 17;
constexpr int kCameras = 4;
// The third camera looks at the body.
const std::vector<bool> kTargetedCameras = {false, false, true, false};
constexpr int kRingBin = 2;
// The higher of the two fixed bin indices, so sceneFault() tests only this one. It must stay the
// higher if either changes.
constexpr int kTubeBin = 3;
constexpr int kLightBalls = 64;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// A fixed seed: startState() draws the same light balls each time.
constexpr uint32_t kSeed = 0xDEADBEEFu;

const MachinePart::Setup kSetup = {
    kPartName,
    Awakening::SCENE_FILE,
    "cuboid3-1.rmsh",
    Awakening::ENVELOPE_COUNT,
    Awakening::FIRST_BEAT,
    {Awakening::WATER_PULSE, Awakening::RING_SCALE, Awakening::RING_OFFSET, Awakening::RING_DISTORTION,
     Awakening::FOOT_TRIGGER, Awakening::TUBE_TRAVEL, Awakening::CIRCLE_SCALE, Awakening::CIRCLE_OFFSET,
     Awakening::VORTEX_ANGLE, Awakening::VORTEX_RADIUS, Awakening::GAMMA_Y, Awakening::GAMMA_X},
};

// Sets all 32 mask bits and returns the node, so a node can be made and masked within one
// expression. The machine and the rings get this mask; the tubes and the particle effects keep the
// one they were built with.
RefPtr<Node> withMask(RefPtr<Node> node)
{
    node->setMask(kAllBits);
    return node;
}

} // namespace

Awakening::Awakening() : MachinePart(kSetup) {}

Awakening::~Awakening() = default;

std::string Awakening::sceneFault(const std::vector<LightwaveItem>& items, int binCount)
{
    // Bins count from 0, so index 3 needs at least 4 of them: a mesh with 3 bins is refused, and
    // the message names 4.
    if (binCount <= kTubeBin)
        return "the machine's mesh has " + std::to_string(binCount) + " bins, its rings and tubes need " +
               std::to_string(kTubeBin + 1);
    // Only the first fault is reported, and the cameras are looked at only when the rig is in
    // order. An empty string means the file fits.
    std::string fault =
        MachineRigShape::rigFault(items, kPieces, binCount, MachineRigShape::LINK_AS_SECOND_CHILD);
    if (fault.empty())
        fault = MachineRigShape::cameraFault(items, kPieces, kTargetedCameras);
    return fault;
}

std::string Awakening::shapeFault(const std::vector<LightwaveItem>& items, int binCount) const
{
    return sceneFault(items, binCount);
}

RefPtr<Node> Awakening::buildTree()
{
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Node> root = withMask(new Group());

    // The cameras: the last four items, after the root.
    RefPtr<Node> previous = root;
    // With 22 items this visits 18 to 21. The subtraction is unsigned, so the file must hold at
    // least four items.
    for (size_t i = items.size() - kCameras; i < items.size(); ++i) {
        const LightwaveItem& item = items[i];
        // An item with a target becomes a look-at camera. The third must be one, as
        // kTargetedCameras demands, because it is cast to LookAtCamera below to be given its
        // target.
        RefPtr<Node> camera = item.target < 0 ? new Camera(45.0f, 1.0f, 1024.0f)
                                              : static_cast<Camera*>(new LookAtCamera(45.0f, 1.0f, 1024.0f));
        camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        camera->addController(new CameraController(item.channels));
        NodeConnector::insertSibling(previous, camera, false);
        previous = camera;
        m_cameras.push_back(camera);
    }
    // The order in the file decides the roles: the last camera serves the shadow map, and the
    // first is both the main camera and the current one at the start.
    m_shadowCamera = m_cameras.back();
    m_mainCamera = m_camera = m_cameras.front();

    ResourceCheck need(kPartName);
    RefPtr<Node> seaBranch;
    // The order matters and the first failure stops the rest. The sea's build fills seaBranch and
    // comes before the machine asks for the atmosphere's binding and buffer; the effects need the
    // legs that buildMachine() creates.
    if (!m_skyAndSea->build(need, this, m_waterProgram, seaBranch) || !buildMachine(need, root, seaBranch) ||
        !buildEffects(need, root))
        return nullptr;
    // The third camera follows the body.
    static_cast<LookAtCamera*>(m_cameras[2].get())->setTarget(m_legs->getBody());
    return root;
}

bool Awakening::buildMachine(ResourceCheck& need, const RefPtr<Node>& root, const RefPtr<Node>& seaBranch)
{
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Program> cuboid = need.program("awakening/cuboid");
    RefPtr<Program> shadow = need.program("forward/basic_shadow");
    RefPtr<Program> rings = need.program("awakening/cuboid_ring");
    RefPtr<Program> tubes = need.program("awakening/cuboid_tube");
    RefPtr<Mesh> mesh = need.mesh("cuboid3-1.rmsh");
    // One check covers all the requests above, and it must come before cuboid is dereferenced
    // below.
    if (!need.ok())
        return false;
    if (m_skyAndSea->atmosphereBinding(*cuboid) < 0) {
        Log::instance().writeFormatted("%s: program %s has no block AtmosphereModel", kPartName,
                                       cuboid->getName().c_str());
        return false;
    }
    m_ringProgram = rings;

    // The pieces, each moved by its own channels, linked as the file's parents say.
    RefPtr<Node> pieceSamplers = samplers(
        need, cuboid, {{"diffuse", "circuit2-diff.jpg"}, {"specular", "circuit2-spec.jpg"}, {"depth", "shadow_depth"}});
    RefPtr<Node> machine = withMask(new ProgramNode(cuboid, shadow));
    if (!chain(machine, {withMask(new UniformBlockNode(m_skyAndSea->atmosphereBinding(*cuboid),
                                                       m_skyAndSea->atmosphereBuffer())),
                         withMask(new Model(mesh)), pieceSamplers}))
        return false;
    pieceSamplers->setMask(kAllBits);
    std::vector<RefPtr<Node>> pieces;
    for (int i = 0; i < kPieces; ++i) {
        const LightwaveItem& item = items[size_t(i)];
        // Layers count from 1 and bins from 0, so layer 3 draws bin 2.
        RefPtr<Node> piece = withMask(new SubModel(mesh->getIndexBin(item.layer - 1)));
        piece->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        // The first channel's flag decides for the whole position. When it is set, a controller
        // moves and turns the piece; otherwise the position is read once, at time 0, and only the
        // rotation goes on changing.
        if (item.animated[0]) {
            piece->addController(new PositionRotationController(item.channels));
        } else {
            piece->setPosition(Vec3(item.channels[0]->evaluate(0.0f), item.channels[1]->evaluate(0.0f),
                                    item.channels[2]->evaluate(0.0f)));
            piece->addController(new RotationController(item.channels));
        }
        pieces.push_back(piece);
    }
    // Linking waits until all the pieces exist, so a parent may stand before or after its child in
    // the file. A piece without a parent hangs directly below the samplers.
    for (int i = 0; i < kPieces; ++i) {
        const int parent = items[size_t(i)].parent;
        RefPtr<Node> above = parent >= 0 ? pieces[size_t(parent)] : pieceSamplers;
        NodeConnector::insertChildSibling(above, pieces[size_t(i)], false);
    }
    m_legs = new MachineLegs();
    // The legs start from the samplers' first child, so the pieces must be linked by now. The name
    // given here is the one the ring program's instanceData sampler asks for below; the two must
    // stay alike.
    if (!m_legs->build(pieceSamplers->getChild(), "CuboidRingsInstanceData"))
        return false;
    append(root, machine);

    // The rings, one instanced draw; drawn into the shadow map too. Their program reads no
    // shadow map: it would be the very target of that pass.
    RefPtr<Node> ringInstances = new InstancedSubModel(mesh->getIndexBin(kRingBin));
    RefPtr<Node> ringNode = withMask(new ProgramNode(rings, false));
    RefPtr<Node> ringSamplers =
        samplers(need, rings, {{"diffuse", "shockwave.jpg"}, {"instanceData", "CuboidRingsInstanceData"}});
    if (!chain(ringNode, {ringSamplers, withMask(new Model(mesh)), withMask(ringInstances)}))
        return false;
    ringSamplers->setMask(kAllBits);
    append(root, ringNode);
    append(root, seaBranch);

    // A tube of light on each leg, placed by the legs every frame.
    RefPtr<Node> tubeModel = new Model(mesh);
    RefPtr<Node> tubeNode = new ProgramNode(tubes, false);
    if (!chain(tubeNode, {new AllStatesNode(depthTestedOnly(), blending(BLEND_ONE, BLEND_ONE), noCulling()),
                          samplers(need, tubes, {{"diffuse", "korridor_flash.png"}}), tubeModel}))
        return false;
    for (int k = 0; k < MachineLegs::LEGS; ++k) {
        // Envelope numbers start at 1 while m_envelopes is indexed from 0, hence the subtraction.
        RefPtr<Node> tube = new CuboidTube(mesh->getIndexBin(kTubeBin), k, tubes, m_envelopes[TUBE_FLASH - 1]);
        // The tube takes its place from a whole matrix, not from separate position and rotation
        // values as the pieces do.
        tube->setFlags(Transform::T_MATRIX);
        NodeConnector::insertChildSibling(tubeModel, tube, false);
        m_legs->setTube(k, tube);
    }
    append(root, tubeNode);
    return true;
}

bool Awakening::buildEffects(ResourceCheck& need, const RefPtr<Node>& root)
{
    RefPtr<Program> sprites = need.program("awakening/cuboid_particles");
    RefPtr<Program> lightBalls = need.program("waterisland/lightball");
    RefPtr<Program> circles = need.program("awakening/circles");
    RefPtr<Program> greetings = need.program("awakening/forward_particle");
    m_cloudsProgram = need.program("clouds");
    if (!need.ok())
        return false;
    m_spriteProgram = sprites;
    m_circlesProgram = circles;
    // Source and destination are simply added, so the sprites brighten the picture and need no
    // sorting by depth.
    const RefPtr<Node> additive = new AllStatesNode(depthTestedOnly(), blending(BLEND_ONE, BLEND_ONE), noCulling());

    RefPtr<Node> spriteSamplers = samplers(need, sprites, {{"diffuse", "ring.jpg"}});
    RefPtr<Node> spriteNode = new ProgramNode(sprites, false);
    if (!chain(spriteNode, {additive, spriteSamplers}))
        return false;
    // Both particle systems belong to the legs and share one program and one set of samplers.
    append(spriteSamplers, new DrawableParticleSystem(m_legs->getRingParticles()));
    append(spriteSamplers, new DrawableParticleSystem(m_legs->getTrailMarks().getParticles()));
    append(root, spriteNode);

    // The particle system must exist before the drawable below is made from it; the circles and
    // the greetings follow the same order.
    if (!createLightBalls())
        return false;
    RefPtr<Node> ballNode = new ProgramNode(lightBalls, false);
    if (!chain(ballNode, {new AllStatesNode(depthTestedOnly(), blending(BLEND_ONE, BLEND_ONE), noCulling()),
                          samplers(need, lightBalls,
                                   {{"particle", "lightning2.jpg"}, {"color_lut", "default_color_lut.jpg"}}),
                          new DrawableParticleSystem(m_lightBalls)}))
        return false;
    append(root, ballNode);

    m_circles = createCircleVortex();
    if (!m_circles)
        return false;
    RefPtr<Node> vortex = new DrawableParticleSystem(m_circles);
    vortex->setFlags(Transform::T_TRANSLATION);
    vortex->addController(new FollowNodeController(m_legs->getBody()));
    RefPtr<Node> circleNode = new ProgramNode(circles, false);
    // The rings write their depth: the depth of field then keeps those in focus sharp.
    DepthStencilState ringDepth = depthTestedOnly();
    ringDepth.depthWrite = true;
    // This blending can only darken: the picture is multiplied by one minus the source colour. A
    // source of 0.25 leaves 0.75 of what was there, and black leaves it unchanged.
    if (!chain(circleNode,
               {new AllStatesNode(ringDepth, blending(BLEND_ZERO, BLEND_ONE_MINUS_SRC_COLOR), noCulling()),
                samplers(need, circles, {{"particle", "circle2.png"}, {"color_lut", "default_color_lut.jpg"}}), vortex}))
        return false;
    append(root, circleNode);

    if (!createGreetings())
        return false;
    RefPtr<Node> greetingNode = new ProgramNode(greetings, false);
    // pose() and upload() test the same last beat; all three have to agree, or the greetings would
    // be shown without being updated.
    greetingNode->addController(new StartStopController(0.0f, GREETINGS_END));
    // These particles write depth, so less-or-equal lets a later one at the same depth still be
    // blended in.
    DepthStencilState written = depthTestedOnly(CMP_LEQUAL);
    written.depthWrite = true;
    // The source is added to what its own colour leaves of the picture: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75. Values between 0 and 1 therefore never add up to more than 1.
    if (!chain(greetingNode,
               {new BlendDepthStencilStateNode(written, blending(BLEND_ONE, BLEND_ONE_MINUS_SRC_COLOR)),
                samplers(need, greetings, {{"particle", "circle2.png"}, {"color_lut", "default_color_lut.jpg"}}),
                new DrawableParticleSystem(m_greetings->getParticles())}))
        return false;
    append(root, greetingNode);
    return m_lightBalls->upload() && m_greetings->upload();
}

bool Awakening::createGreetings()
{
    m_greetings = new Greetings();
    return m_greetings->create(DataFolder::file("data/textures/greetings.png"));
}

bool Awakening::createLightBalls()
{
    m_lightBalls = new ParticleSystem();
    if (!m_lightBalls->initiate(kLightBalls))
        return false;
    // Gives m_carried the state at the first beat and the function that moves it on. That function
    // calls step(), which needs m_legs, so the machine has to be built first.
    m_carried.reset(FIRST_BEAT, startState(), [this](Carried& state, float beat) { step(state, beat); });
    // Fills the particles now, because buildEffects() uploads them before any call of pose().
    m_lightBalls->m_particles = m_carried.state().lightBalls;
    return true;
}

// The vectors of a light ball hold other things than their names say. position is where it starts,
// and normal is a second point, at height 0, rather than a direction. color.y is its speed and
// color.z its beat of birth; tangent.y takes the brightness and tangent.z the progress of its
// flight.
Awakening::Carried Awakening::startState() const
{
    Carried state;
    state.random = kSeed;
    state.lightBalls.resize(kLightBalls);
    for (Particle& ball : state.lightBalls) {
        // The five numbers are drawn in a loop before use, which fixes their order; calls within
        // one constructor's argument list could run in any order and change the result for the
        // same seed.
        float u[5];
        for (float& value : u)
            value = randomSigned(state.random);
        ball.position = Vec3(0.0f, 3.0f, -200.0f);
        ball.normal = Vec3(10.0f * u[0], 0.0f, 10.0f * u[1] - 200.0f);
        ball.tangent = Vec3(0.125f * u[2] + 1.5f, 1.0f, 0.0f);
        ball.color = Vec3(0.0f, 8.0f * std::fabs(u[3]) + 8.0f, 32.0f * u[4] + 160.0f);
    }
    return state;
}

void Awakening::terminate()
{
    MachinePart::terminate();
    m_circles = m_lightBalls = nullptr;
    m_greetings = nullptr;
}

void Awakening::selectCamera(float beat)
{
    // The envelope is found by adding the wave's index to WAVE_0, so the three wave envelopes must
    // keep consecutive numbers.
    for (int wave = 0; wave < 3; ++wave)
        m_skyAndSea->water().setAmplitude(wave, envelope(WAVE_0 + wave, beat));
    MachinePart::selectCamera(beat);
}

void Awakening::step(Carried& state, float beat)
{
    // The machine must stand as it does at this beat before the balls are born, since they start
    // from the body's world position.
    updateMachine(beat);
    m_legs->markFeet(state.marks, beat, envelope(FOOT_TRIGGER, beat));
    bearLightBalls(state, beat);
}

namespace {

// How far a light ball has flown at `beat`, 0 at its birth, 1 where it arrives.
float flight(const Particle& ball, float beat)
{
    // A ball born at beat 100 with a speed of 8 gives 0.25 * 8 * 0.25 = 0.5 at beat 100.25 and
    // arrives at 100.5. Speeds are set to 8 or more, so no flight lasts longer than half a beat.
    return (beat - ball.color.z) * ball.color.y * 0.25f;
}

} // namespace

// Starts a new flight from the body for each ball that is not in the air. The number of balls
// stays the same, as each is reused in place, and the random state travels with the carried state,
// so the same steps draw the same numbers.
void Awakening::bearLightBalls(Carried& state, float beat) const
{
    const Vec3 centre = m_legs->getBody()->getWorldPosition();
    const float brightness = envelope(LIGHT_BALL_BRIGHTNESS, beat);
    for (Particle& ball : state.lightBalls) {
        const float t = flight(ball, beat);
        // A ball whose birth lies ahead is replaced as well as one that has arrived: with birth at
        // 180 and a speed of 8, beat 170 gives -20, and the ball is born at 170 instead.
        if (t >= 0.0f && t <= 1.0f)
            continue;
        const float u1 = randomSigned(state.random), u2 = randomSigned(state.random), u3 = randomSigned(state.random);
        ball.position = centre;
        ball.normal = Vec3(centre.x + 16.0f * u1, 0.0f, centre.z - 16.0f * u2);
        ball.color.y = 8.0f * std::fabs(u3) + 8.0f;
        ball.color.z = beat;
        // The brightness is fixed at birth, so a change in the envelope shows only in balls born
        // later. tangent.x is left as startState() drew it.
        ball.tangent.y = brightness;
    }
}

void Awakening::pose(float beat)
{
    const Carried& state = m_carried.state();
    m_legs->update(beat, legControls(beat), state.marks);
    // The balls are copied, so the progress written below reaches only the drawn particles and the
    // carried state stays untouched.
    m_lightBalls->m_particles = state.lightBalls;
    for (Particle& ball : m_lightBalls->m_particles)
        ball.tangent.z = flight(ball, beat);
    // Posed on their last beat too, which still shows them.
    if (beat <= GREETINGS_END)
        m_greetings->update(envelope(GREETING_INDEX, beat), envelope(GREETING_TRAVEL, beat));
}

bool Awakening::upload(float beat)
{
    bool ok = m_legs->upload() && m_lightBalls->upload();
    // The greetings' upload stands before the && so that it is tried even when an earlier one
    // failed; the failure is still returned.
    if (beat <= GREETINGS_END)
        ok = m_greetings->upload() && ok;
    return ok;
}

void Awakening::updateComposite(float beat)
{
    MachinePart::updateComposite(beat);
    m_blitEngine->setDistortParams(envelope(DISTORT_X, beat), envelope(DISTORT_Y, beat), envelope(DISTORT_Z, beat));
}
