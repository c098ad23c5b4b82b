/*
 * Builds and draws a part timed in beats: a planet that explodes, a cuboid, an asteroid belt and
 * pictures made of particles. createScene makes the particle systems, the atmosphere ring and the
 * post effects first, then buildTree hangs nodes that refer to them. onDraw steers the scene by
 * rewriting those shared objects and a few uniforms, lets ForwardScene draw the tree, and finishes
 * with the flare and the composite. Nodes with a time window switch themselves, so the beat ranges
 * in onDraw have to agree with those given to the nodes.
 */
#include "parts/Space.h"

#include "parts/DebrisController.h"
#include "showformats/ParameterFile.h"
#include "parts/RandomSigned.h"
#include "parts/SceneBuilding.h"
#include "parts/SpaceParticles.h"
#include "post/FlashLimiter.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "effects/DrawableParticleSystem.h"
#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "formats/PNGDecoder.h"
#include "math/Perlin.h"
#include "math/Random.h"
#include "rend/Device.h"
#include "rend/StandardMatrix.h"
#include "scene/HandHeldCameraController.h"
#include "scene/PositionController.h"
#include "scene/PositionRotationScaleController.h"
#include "scene/StartStopController.h"
#include "scenegraph/Group.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/SubModel.h"
#include "scenegraph/UniformBlockNode.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

using namespace SceneBuilding;
using SpaceParticles::clamp01;
using SpaceParticles::smoothstep;

namespace {

constexpr const char* kPartName = "Space";
// Must equal both the number of slots in readParameters and the number of envelopes in the
// parameter file.
constexpr int kEnvelopeCount = 11;
constexpr int kRocks = 256;

// The burst's flash: the spiral blown up over a beat from 32, shrinking over two from 34.
float burstFlashScale(float beat)
{
    // The scale is 0 at beat 32, the full 20 from 33 to 34, and 0 again at 36, where the flash
    // node's window closes.
    return 20.0f * (smoothstep(clamp01(beat - 32.0f)) - smoothstep(clamp01((beat - 34.0f) / 2.0f)));
}

// Depth test on with less-or-equal, no depth writes: sprites and domes over the scene.
DepthStencilState testedNotWritten()
{
    DepthStencilState state;
    state.depthEnable = true;
    // Since sprites leave no depth behind, one sprite cannot cut a hole in another that is drawn
    // later and lies farther away.
    state.depthWrite = false;
    state.depthFunc = CMP_LEQUAL;
    return state;
}

BlendState additiveAlpha()
{
    BlendState state;
    state.enabled = true;
    state.op = BLEND_OP_ADD;
    state.srcColor = state.srcAlpha = BLEND_SRC_ALPHA;
    // What is already there is kept whole and the source is added by its alpha, so at alpha 0.5
    // half the sprite's colour is added.
    state.dstColor = state.dstAlpha = BLEND_ONE;
    state.targetMask = 1;
    return state;
}

RasterizerState noCulling()
{
    RasterizerState state;
    state.cullEnable = false;
    return state;
}

bool readPicture(const std::string& path, DecodedImage& image)
{
    // Binary mode keeps platforms that translate line ends from altering the PNG bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in || !PNGDecoder::decode(in, true, image)) {
        Log::instance().writeFormatted("Space: unable to read the picture %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace

Space::~Space() = default;

size_t Space::cameraIndex(float selection, size_t cameraCount)
{
    // Without this, cameraCount - 1 would wrap round to the largest size_t. The 0 returned is no
    // usable index, as there is no camera.
    if (cameraCount == 0)
        return 0;
    // Whole numbers first, compared as such: a value past the cameras, below zero or not a
    // number at all picks the last one.
    const double whole = std::floor(static_cast<double>(selection));
    // The test is negated as a whole because comparisons with NaN are false: it then lands here
    // instead of reaching the integer cast. With 5 cameras, 2.9 picks 2, while 5.0 and -0.5
    // (floored to -1) both pick 4.
    if (!(whole >= 0.0 && whole < static_cast<double>(cameraCount)))
        return cameraCount - 1;
    return static_cast<size_t>(static_cast<long long>(whole));
}

RefPtr<Scene> Space::createScene()
{
    m_sceneFile = new LightwaveSceneLoader();
    m_sceneFile->m_tempo = 160.0f;
    const std::string sceneFile = "data/scenes/space.lws";
    if (!m_sceneFile->load(DataFolder::file(sceneFile)))
        return nullptr;
    // Every item is a camera; items 0 and 2 also drive the planet and the cuboid, the last one
    // the star dome.
    if (m_sceneFile->m_items.size() < 3) {
        // buildTree reads items[0] and items[2] and takes the front camera without further tests,
        // relying on this minimum.
        Log::instance().writeFormatted("Space: %s needs at least 3 items (all cameras), has %zu", sceneFile.c_str(),
                                       m_sceneFile->m_items.size());
        return nullptr;
    }

    DecodedImage title, logo;
    if (!readPicture(DataFolder::file("data/textures/tessarine.png"), title) ||
        !readPicture(DataFolder::file("data/textures/vondrel.png"), logo))
        return nullptr;
    m_titleLogo = SpaceParticles::fromImage(title, 0.78539819f, -0.78539819f, 10.25f);
    m_groupLogo = SpaceParticles::fromImage(logo, 0.69813168f, 3.1415927f, 10.25f);
    if (!m_titleLogo || !m_groupLogo) {
        Log::instance().writeLine("Space: the title or logo picture has no lit pixel");
        return nullptr;
    }
    m_butterfly = SpaceParticles::butterfly(4096, 3.0f, 10.25f);
    m_starShell = SpaceParticles::starShell(512, 600.0f, 800.0f, 10.0f, 50.0f);
    if (!m_butterfly || !m_starShell)
        return nullptr;

    // Kept for its width and height, which the composite needs on each draw.
    m_fbo = FramebufferLibrary::instance().find("backbuffer");
    if (!m_fbo) {
        Log::instance().writeLine("Space: missing framebuffer backbuffer");
        return nullptr;
    }
    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_lensFlare = new LensFlare();
    if (!m_lensFlare->initiate(1.0f))
        return nullptr;

    RefPtr<Program> planet = findProgram(kPartName, "space/planet");
    if (!planet)
        return nullptr;
    m_atmosphere = new AtmosphereModel();
    if (!m_atmosphere->setupUniformBlockIndicies(planet))
        return nullptr;
    // Sized from the planet program but shared with the exploding, asteroid and shell programs. It
    // has to exist before buildTree, whose block nodes take the pointer.
    m_atmosphereBuffer = makeUniformRing(planet->getUniformBlock("AtmosphereModel").dataSize);

    // Runs after the blit engine and the atmosphere are created, because the records are stored
    // into them, and before the first draw, which evaluates the envelopes.
    if (!readParameters())
        return nullptr;

    RefPtr<Node> root = buildTree();
    // Dropped before the root is tested, so the loader goes on success and failure alike; only the
    // build uses it.
    m_sceneFile = nullptr;
    if (!root)
        return nullptr;
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

// Rereads the parameters alone; the tree, meshes and particle systems stay as they were built.
bool Space::reload()
{
    // The records land in objects the scene built: nothing to read into before that.
    return getScene() && readParameters();
}

bool Space::readParameters()
{
    // The whole file first, then the part: a file that fails half way changes nothing.
    ParameterFile file;
    CompositeRecord composite;
    AtmosphereRecord atmosphere;
    // The reads below follow the layout of the file: composite settings, atmosphere, then the
    // envelopes. They share one stream, so swapping two calls would make each parse the other's
    // text.
    std::vector<RefPtr<Envelope>> envelopes;
    if (!file.open(kPartName) || !BlitEngine::readSettings(file.stream(), file.getFileName(), composite) ||
        !AtmosphereModel::readParameters(file.stream(), file.getFileName(), atmosphere) ||
        !file.readEnvelopes(kEnvelopeCount, envelopes) || !file.close())
        return false;
    // The depth-of-field blur always runs two passes, whatever the file says.
    composite.passes[CompositeRecord::EFFECT_BLUR] = 2;
    if (!m_blitEngine->setSettings(composite) || !m_atmosphere->setParameters(atmosphere))
        return false;
    // Position in this table is position in the file. Note that Z comes before Y for the
    // distortion and Y before X for the gamma: sorting the entries would swap curves without any
    // error.
    RefPtr<Envelope>* slots[kEnvelopeCount] = {&m_flareIntensity, &m_timeOfDay, &m_lutFade,   &m_distortZ,
                                               &m_distortY,       &m_echoTwist, &m_explode,   &m_cameraSelect,
                                               &m_gammaY,         &m_gammaX,    &m_echoPush};
    // Envelopes are handed over only after both settings were accepted, so a refused record leaves
    // the running curves alone.
    for (int i = 0; i < kEnvelopeCount; ++i)
        ParameterFile::take(*slots[i], envelopes[static_cast<size_t>(i)]);
    return true;
}

// Children are appended in drawing order: the dome, the solid bodies, then the shell, particles
// and flash, which test against the depth the bodies left. A failure returns null and createScene
// gives up.
RefPtr<Node> Space::buildTree()
{
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Node> root = new Group();
    root->setMask(0xFFFFFFFFu);

    // The cameras: one per item, hand-held, after the root.
    for (const LightwaveItem& item : items) {
        // The near and far distances, 1 and 1024, are repeated in updateComposite's
        // setCameraRange; change both together.
        RefPtr<Camera> camera = new Camera(45.0f, 1.0f, 1024.0f);
        camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        camera->addController(new HandHeldCameraController(item.channels, Vec3(0.05f, 0.05f, 0.0f),
                                                           Vec3(0.01f, 0.01f, 0.0f), 0.125f));
        RefPtr<Node> node = camera;
        NodeConnector::insertSibling(root, node, true);
        // Pushed in item order, so the number cameraIndex returns is also the number of the scene
        // file item.
        m_cameras.push_back(camera);
    }
    // Gives the part a current camera before the first onDraw chooses one.
    m_camera = m_cameras.front();

    ResourceCheck need(kPartName);
    RefPtr<Program> stars = need.program("space/stars");
    RefPtr<Program> planet = need.program("space/planet");
    RefPtr<Program> exploding = need.program("space/planet_exp");
    RefPtr<Program> asteroids = need.program("space/asteroids");
    RefPtr<Program> shell = need.program("space/planet_atmosphere");
    RefPtr<Program> particles = need.program("forward_particle");
    RefPtr<Program> flash = need.program("flash_particle");
    RefPtr<Mesh> starMesh = need.mesh("stars-1.rmsh");
    RefPtr<Mesh> earth = need.mesh("earth-1.rmsh");
    RefPtr<Mesh> cuboid = need.mesh("cuboid-1.rmsh");
    if (!need.ok())
        return nullptr;
    // The planet and the cuboid draw their first bin.
    for (const auto& [mesh, name] : {std::pair{earth, "earth-1.rmsh"}, std::pair{cuboid, "cuboid-1.rmsh"}})
        if (mesh->getIndexBinCount() < 1) {
            Log::instance().writeFormatted("Space: mesh %s has no index bin", name);
            return nullptr;
        }
    // The block lambda and the buildAsteroids call below use the block's index without asking
    // again, so each program is tested here.
    for (const RefPtr<Program>& program : {planet, exploding, asteroids, shell})
        if (!program->haveUniformBlock("AtmosphereModel")) {
            Log::instance().writeFormatted("Space: program %s has no block AtmosphereModel", program->getName().c_str());
            return nullptr;
        }
    // These three are kept as members because onDraw sets their uniforms directly, outside the
    // tree.
    m_starsProgram = stars;
    m_flashProgram = flash;
    m_explodingProgram = exploding;
    auto block = [this](const RefPtr<Program>& program) -> RefPtr<Node> {
        return new UniformBlockNode(program->getUniformBlock("AtmosphereModel").index, m_atmosphereBuffer);
    };
    const ChannelArray& planetChannels = items[0].channels;

    // Star dome, following the last item.
    RefPtr<Node> starsNode = new ProgramNode(stars, false);
    {
        RefPtr<Node> model = new SimpleModel(starMesh, true, -1);
        model->setFlags(Transform::T_TRANSLATION);
        model->addController(new PositionController(items.back().channels));
        // The dome is drawn first and writes no depth, so everything solid that follows covers it,
        // however near the dome's surface is.
        if (!chain(starsNode, {new DepthStencilStateNode(testedNotWritten()),
                               samplers(need, stars, {{"filament", "filament.jpg"}}), model}))
            return nullptr;
    }
    append(root, starsNode);

    // The planet, then its exploding twin: the same chain under two programs and windows.
    for (const auto& [program, start, stop] :
         {std::tuple{planet, 0.0f, 160.0f}, std::tuple{exploding, 160.0f, 192.0f}}) {
        // At beat 160 the twin takes over from the planet. Both follow the channels of item 0, so
        // the change happens in the same pose; from 192 on neither is shown.
        RefPtr<Node> programNode = new ProgramNode(program, false);
        programNode->addController(new StartStopController(start, stop));
        RefPtr<Node> model = new Model(earth);
        model->setFlags(Transform::T_SCALE);
        model->addController(new PositionRotationScaleController(planetChannels));
        if (!chain(programNode, {block(program),
                                 samplers(need, program,
                                          {{"night", "earth_night.jpg"}, {"day", "earth_day.jpg"},
                                           {"clouds", "earth_clouds.jpg"}}),
                                 model, new SubModel(earth->getIndexBin(0))}))
            return nullptr;
        append(root, programNode);
    }

    RefPtr<Node> asteroidsNode = new ProgramNode(asteroids, false);
    if (!buildAsteroids(asteroidsNode, asteroids->getUniformBlock("AtmosphereModel").index))
        return nullptr;
    append(root, asteroidsNode);

    // The atmosphere's shell, added over the planet.
    RefPtr<Node> shellNode = new ProgramNode(shell, false);
    {
        RefPtr<Node> model = new Model(earth);
        model->setFlags(Transform::T_SCALE);
        model->addController(new PositionRotationScaleController(planetChannels));
        // The shell draws the planet's own mesh with the same channels. Less-or-equal lets its
        // fragments pass where their depth equals the planet's; a strict less would reject those.
        if (!chain(shellNode, {block(shell), new AllStatesNode(testedNotWritten(), additiveAlpha(), noCulling()),
                               samplers(need, shell, {{"clouds", "earth_clouds.jpg"}}), model,
                               new SubModel(earth->getIndexBin(0))}))
            return nullptr;
    }
    append(root, shellNode);

    // Has to follow buildAsteroids, which fills the belt drawn and uploaded here, and precede the
    // flash node, which needs the spiral created here.
    RefPtr<Node> particlesNode = buildParticles();
    if (!particlesNode)
        return nullptr;
    append(root, particlesNode);

    // The flash of the burst: the spiral again, larger, for four beats.
    RefPtr<Node> flashNode = new ProgramNode(flash, false);
    flashNode->addController(new StartStopController(32.0f, 36.0f));
    // Uses the same particle system as the small spiral, so one layout and one upload per frame
    // serve both.
    if (!chain(flashNode, {new AllStatesNode(testedNotWritten(), BlendState::fromPreset(9), noCulling()),
                           samplers(need, flash, {{"particle", "pointlight.png"}, {"color_lut", "default_color_lut.jpg"}}),
                           new DrawableParticleSystem(m_spiral)}))
        return nullptr;
    append(root, flashNode);
    return root;
}

// Fills the given program node: one block node with two sampler sets under it, circuit for the
// cuboid and stone for the rocks. Also creates m_belt. The returned node is the one passed in;
// null means failure.
RefPtr<Node> Space::buildAsteroids(const RefPtr<Node>& programNode, int blockIndex)
{
    ResourceCheck need(kPartName);
    RefPtr<Program> program = static_cast<ProgramNode*>(programNode.get())->getProgram();
    RefPtr<Mesh> cuboid = need.mesh("cuboid-1.rmsh");
    RefPtr<Mesh> rocks = need.mesh("asteroids-1.rmsh");
    if (!need.ok())
        return nullptr;
    RefPtr<Node> blockNode = new UniformBlockNode(blockIndex, m_atmosphereBuffer);
    RefPtr<Node> parent = programNode;
    append(parent, blockNode);

    RefPtr<Node> circuit =
        samplers(need, program, {{"diffuse", "circuit-diff.jpg"}, {"specular", "circuit-spec.jpg"}, {"bump", "circuit-dot3.jpg"}});
    RefPtr<Node> stone = samplers(need, program,
                                  {{"diffuse", "asteroid-diffuse.jpg"}, {"specular", "asteroid-spec.jpg"},
                                   {"bump", "asteroid-dot3.jpg"}});
    if (!circuit || !stone)
        return nullptr;
    RefPtr<Node> cuboidModel = new SimpleModel(cuboid, true, 0);
    cuboidModel->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
    cuboidModel->addController(new StartStopController(62.0f, 100.0f));
    cuboidModel->addController(new PositionRotationScaleController(m_sceneFile->m_items[2].channels));
    append(circuit, cuboidModel);
    append(blockNode, circuit);

    RefPtr<Node> rockModel = new Model(rocks);
    append(stone, rockModel);
    append(blockNode, stone);

    // The belt: rocks at the centre until the burst, dust beside each, a wider ring of dust.
    m_belt = new ParticleSystem();
    // 3 * 256 = 768 particles: 0 to 511 are two per rock, 512 to 767 the wide ring.
    if (!m_belt->initiate(3 * kRocks))
        return nullptr;
    // The fixed seed gives the same belt on each run. Every value comes from this one sequence, so
    // adding or removing a draw shifts all the rocks and dust after it.
    uint32_t state = 0xDEADBEF1u;
    const int binCount = rocks->getIndexBinCount();
    // Also guards the modulo in the loop, which would divide by zero.
    if (binCount <= 0) {
        Log::instance().writeLine("Space: mesh asteroids-1.rmsh has no index bin");
        return nullptr;
    }
    // A vector too short to normalise becomes the x axis instead of being divided by almost
    // nothing.
    auto unit = [](const Vec3& v) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 1e-6f ? v * (1.0f / length) : Vec3(1.0f, 0.0f, 0.0f);
    };
    for (int i = 0; i < kRocks; ++i) {
        // The remainder can be negative, so abs comes after the modulo; taken before it, abs could
        // overflow on the smallest int.
        const int bin = std::abs(nextRandom(state) % binCount);
        // Drawn into named variables because C++ leaves the order of evaluating constructor
        // arguments open, and another order would give another belt.
        const float dx = randomSigned(state), dz = randomSigned(state);
        const Vec3 direction = unit(Vec3(dx, 0.0f, dz));
        const float radius = std::fabs(randomSigned(state)) * 100.0f + 30.0f;
        const Vec3 rest(direction.x * radius, randomSigned(state) * 4.0f, direction.z * radius);
        const float h = randomSigned(state), p = randomSigned(state), b = randomSigned(state);
        // Rocks shrink outwards: the middle factor is 1.1 at radius 30 and 0.1 at radius 130. With
        // a draw of 0 the scale is 0.5 * 1.1 * 0.5 = 0.275 at the inner edge and 0.025 at the
        // outer.
        const float k = (std::fabs(randomSigned(state)) * 0.5f + 0.5f) * (1.1f - (radius - 30.0f) / 100.0f) * 0.5f;
        const float sx = randomSigned(state), sy = randomSigned(state), sz = randomSigned(state);
        const Vec3 spin = unit(Vec3(sx, sy, sz)) * (randomSigned(state) * 0.2f);

        RefPtr<Node> rock = new SubModel(rocks->getIndexBin(bin));
        rock->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
        rock->setScale(Vec3(k, k, k));
        rock->addController(new DebrisController(rest, Vec3(h, p, b), spin));
        append(rockModel, rock);

        for (int side = 0; side < 2; ++side) {
            // Rock 3 owns particles 6 and 7.
            Particle& dust = m_belt->m_particles[static_cast<size_t>(2 * i + side)];
            const float sign = side == 0 ? 1.0f : -1.0f;
            // One grain sits farther out and one nearer the centre, each two rock scales away: for
            // radius 50 and k 0.2, at 50.4 and 49.6.
            dust.position = rest + Vec3(direction.x, 0.0f, direction.z) * (sign * 2.0f * k);
            // The normal holds the resting position, from which updateSpiralAndBelt recomputes the
            // position each frame.
            dust.normal = dust.position;
            dust.tangent = Vec3(randomSigned(state) + k + 4.0f, 0.2f, 0.0f);
        }
    }
    for (int i = 0; i < kRocks; ++i) {
        const float dx = randomSigned(state), dz = randomSigned(state);
        const Vec3 direction = unit(Vec3(dx, 0.0f, dz));
        const float w = std::fabs(randomSigned(state)) * 200.0f + 20.0f;
        // Starts at 512, just past the grains that belong to the rocks.
        Particle& dust = m_belt->m_particles[static_cast<size_t>(2 * kRocks + i)];
        dust.position = Vec3(direction.x * w, randomSigned(state) * 3.0f, direction.z * w);
        dust.normal = dust.position;
        dust.tangent = Vec3((std::fabs(randomSigned(state)) * 0.5f + 0.5f) * (1.1f - (w - 20.0f) / 200.0f) * 7.0f, 0.1f, 0.0f);
    }
    return programNode;
}

RefPtr<Node> Space::buildParticles()
{
    ResourceCheck need(kPartName);
    RefPtr<Program> program = need.program("forward_particle");
    if (!need.ok())
        return nullptr;
    // Only allocated here; onDraw lays the spiral out and uploads it on each frame, before the
    // tree is drawn.
    m_spiral = new ParticleSystem();
    if (!m_spiral->initiate(2048))
        return nullptr;
    RefPtr<Node> programNode = new ProgramNode(program, true);

    // (a) The belt's dust, opaque.
    RefPtr<Node> dust = new BlendDepthStencilStateNode(testedNotWritten(), BlendState());
    if (!chain(dust, {samplers(need, program, {{"particle", "dust.png"}, {"color_lut", "default_color_lut.jpg"}}),
                      new DrawableParticleSystem(m_belt)}))
        return nullptr;
    append(programNode, dust);

    // (b) The pictures, each in its window.
    RefPtr<Node> pictures = new BlendDepthStencilStateNode(testedNotWritten(), additiveAlpha());
    RefPtr<Node> pictureSamplers =
        samplers(need, program, {{"particle", "circle.png"}, {"color_lut", "credits_color_lut.jpg"}});
    if (!pictureSamplers)
        return nullptr;
    for (const auto& [system, start, stop] : {std::tuple{m_titleLogo, 96.0f, 112.0f},
                                              std::tuple{m_groupLogo, 112.0f, 128.0f},
                                              std::tuple{m_butterfly, 128.0f, 144.0f}}) {
        RefPtr<Node> drawable = new DrawableParticleSystem(system);
        drawable->addController(new StartStopController(start, stop));
        // Appended one by one rather than chained: the pictures must be siblings under one sampler
        // set, as nesting would put each inside the window of the one before.
        append(pictureSamplers, drawable);
    }
    append(pictures, pictureSamplers);
    append(programNode, pictures);

    // (c) The spiral and the star shell, added light.
    RefPtr<Node> lights = new BlendDepthStencilStateNode(testedNotWritten(), BlendState::fromPreset(9));
    RefPtr<Node> spiral = samplers(need, program, {{"particle", "pointlight.png"}, {"color_lut", "default_color_lut.jpg"}});
    RefPtr<Node> shell = samplers(need, program, {{"particle", "sg_atom2.png"}, {"color_lut", "stars_color_lut.jpg"}});
    if (!spiral || !shell)
        return nullptr;
    append(spiral, new DrawableParticleSystem(m_spiral));
    append(shell, new DrawableParticleSystem(m_starShell));
    append(lights, spiral);
    append(lights, shell);
    append(programNode, lights);

    // Pictures not animated per frame go up once.
    for (ParticleSystem* system : {m_starShell.get(), m_belt.get(), m_titleLogo.get(), m_groupLogo.get(), m_butterfly.get()})
        if (!system->upload())
            return nullptr;
    return programNode;
}

void Space::terminate()
{
    ForwardScene::terminate();
    m_cameras.clear();
    m_spiral = m_belt = m_titleLogo = m_groupLogo = m_butterfly = m_starShell = nullptr;
    m_atmosphere = nullptr;
    m_atmosphereBuffer = nullptr;
    m_lensFlare = nullptr;
    // createScene can fail before the engine exists, hence the test. The engine is terminated
    // while the pointer still refers to it.
    if (m_blitEngine)
        m_blitEngine->terminate();
    m_blitEngine = nullptr;
    m_starsProgram = m_flashProgram = m_explodingProgram = nullptr;
    m_sceneFile = nullptr;
}

// Needs the atmosphere's time of day already set for this beat, because the spiral is laid out
// against the sun's position.
void Space::updateSpiralAndBelt(float beat)
{
    const Vec3 sun = m_atmosphere->getSunDirection() * 100.0f;
    SpaceParticles::layOutSpiral(*m_spiral, beat, sun);
    // A failed upload is deliberately ignored, and the frame carries on.
    static_cast<void>(m_spiral->upload());
    // The belt stays at a tenth of its size until beat 32 and reaches full size at 33: a grain
    // resting at 50 waits at 5.
    const float b = smoothstep(clamp01(beat - 32.0f)) * 0.9f + 0.1f;
    for (Particle& p : m_belt->m_particles)
        p.position = p.normal * b;
    static_cast<void>(m_belt->upload());
}

void Space::onDraw(RefPtr<Device>& device, float beat)
{
    // The envelope's value selects the camera, and cameraIndex keeps any value within the list.
    // The same camera later projects the sun.
    RefPtr<Camera> camera = m_cameras[cameraIndex(m_cameraSelect->evaluate(beat), m_cameras.size())];
    m_camera = camera;

    m_atmosphere->setTimeOfDay(m_timeOfDay->evaluate(beat));
    // Set on each frame, so these constants override whatever the parameter file gave for the same
    // quantities, even after a reload.
    m_atmosphere->setTurbidity(2.0f);
    m_atmosphere->setDirectionalityFactor(0.6f);
    m_atmosphere->setSunIntensity(3.0f);
    m_atmosphere->setRayleighFactor(100000.0f);
    m_atmosphere->setMieFactor(0.7f);
    m_atmosphere->setEyePosition(camera->getWorldPosition());
    // Comes after all the setters above and before the tree is drawn, so the planet, rocks and
    // shell share one state.
    m_atmosphere->setupUniformBlock(m_atmosphereBuffer);

    updateSpiralAndBelt(beat);

    // The dome flickers in while the spiral unwinds, full from just after the burst.
    const float s = smoothstep(clamp01(beat / 32.0f));
    // Noise from -1 to 1 is mapped to 0 to 1. From beat 32 s stays at 1, the noise is read at 100,
    // where Perlin noise is 0, and 0.5 plus the added 0.5 holds the dome at 1 from beat 32.5.
    const float e = std::min(1.0f, Perlin::instance().noise1(100.0f * s) * 0.5f + 0.5f +
                                       smoothstep(clamp01((beat - 32.0f) / 0.5f)) * 0.5f);
    device->setProgram(m_starsProgram);
    m_starsProgram->setUniform4f("color", e, e, e, e);
    // Written for as long as the flash node shows (both ends of its window): at 36 the scale
    // is back at 0, whatever frame came before.
    if (beat >= 32.0f && beat <= 36.0f) {
        device->setProgram(m_flashProgram);
        // With flashes reduced it grows and shrinks no faster than its full size in two beats.
        static const FlashLimiter gentle(10.0f, 10.0f, 20.0f);
        m_flashProgram->setUniform1f("flash_scale", BlitEngine::reducesFlashing() ? gentle.limit(burstFlashScale, beat)
                                                                                  : burstFlashScale(beat));
    }

    // Each picture is laid out whenever its node shows, both ends of its window included: at
    // an end it has faded out, whatever beat was drawn before.
    const float twist = m_echoTwist->evaluate(beat), push = m_echoPush->evaluate(beat);
    struct Picture
    {
        ParticleSystem* system;
        float turn, start, end;
        bool wingBeats;
    };
    // These windows repeat the ones in buildParticles. As both ends count, beat 112 lays out the
    // title and the group logo.
    const Picture pictures[] = {{m_titleLogo.get(), 6.2831855f, 96.0f, 112.0f, false},
                                {m_groupLogo.get(), 6.2831855f, 112.0f, 128.0f, false},
                                {m_butterfly.get(), -4.712389f, 128.0f, 144.0f, true}};
    for (const Picture& picture : pictures)
        if (beat >= picture.start && beat <= picture.end) {
            SpaceParticles::burst(*picture.system, beat, picture.turn, picture.start, picture.end, twist, push,
                                  picture.wingBeats);
            static_cast<void>(picture.system->upload());
        }

    // No upper bound is needed: past 192 the node that uses this program is switched off.
    if (beat >= 160.0f) {
        device->setProgram(m_explodingProgram);
        m_explodingProgram->setUniform1f("explode", m_explode->evaluate(beat));
    }

    // Draws the tree, so all buffers, particles and uniforms it reads are written above this call.
    ForwardScene::onDraw(device, beat);

    // The sun on screen: the flare's line and the radial blur's centre.
    const Vec3 sun = m_atmosphere->getSunDirection() * 100.0f;
    const Mat4& projection = camera->getProjectionMatrix();
    // The same point, 100 units along the sun's direction, that the spiral is laid out against.
    const Vec4 clip = projection * (camera->getViewMatrix() * Vec4(sun, 1.0f));
    float sx = 0.0f, sy = 0.0f;
    // At w of zero or less the sun is level with or behind the camera, and dividing would mirror
    // it onto the screen. The origin then stays at 0, 0, the middle.
    if (clip.w > 1e-6f) {
        sx = clip.x / clip.w;
        sy = clip.y / clip.w;
    }
    m_lensFlare->update(projection, camera->getViewMatrix(), sun, m_flareIntensity->evaluate(beat));
    m_lensFlare->draw(device);
    updateComposite(beat, sx, sy);
    m_blitEngine->apply(device, m_fbo->getWidth(), m_fbo->getHeight());
}

void Space::updateComposite(float beat, float sx, float sy)
{
    // Maps screen coordinates from -1 to 1 onto 0 to 1: 0.5 becomes 0.75, and an off-screen 3
    // becomes 2 and is clamped to 1.
    m_blitEngine->setRadialBlurOrigin(clamp01(0.5f * sx + 0.5f), clamp01(0.5f * sy + 0.5f));
    m_blitEngine->setEffect(CompositeRecord::EFFECT_RADIAL_BLUR, true);
    // The first span starts with the title picture and outlasts the butterfly by two beats; the
    // second starts with the explosion and ends four beats before its node goes off.
    const bool glow = (beat >= 96.0f && beat < 146.0f) || (beat >= 160.0f && beat < 188.0f);
    m_blitEngine->setEffect(CompositeRecord::EFFECT_GLOW, glow);
    m_blitEngine->setGammaCurves(beat, *m_gammaX, *m_gammaY);
    m_blitEngine->setCameraRange(1.0f, 1024.0f);
    m_blitEngine->setLutFade(m_lutFade->evaluate(beat));
    // Only the second and third values are animated; the first is read back from the settings and
    // passed on unchanged.
    const std::array<float, 3> distort = m_blitEngine->getSettings().distortParams;
    m_blitEngine->setDistortParams(distort[0], m_distortY->evaluate(beat), m_distortZ->evaluate(beat));
    m_blitEngine->setNoiseTime(beat);
}
