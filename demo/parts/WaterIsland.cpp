/*
 * Animates and draws a part whose state is partly carried from step to step and partly computed
 * from the beat alone. step() advances the carried state; onUpdate() fetches it for the beat and
 * poses the scene, and onDraw() poses the creatures, balls and flowers, renders due snapshots into
 * tiles, then draws the scene, flare and composite. The pose methods work on copies of the carried
 * state, so drawing does not alter it. The water time, the cuboid, the freeze camera and the sky
 * are shared by all of this, so code that moves them to another beat must bring them back.
 */
#include "parts/WaterIsland.h"

#include "core/Assert.h"
#include "io/FramebufferLibrary.h"
#include "io/ProgramLibrary.h"
#include "math/MathUtil.h"
#include "math/Perlin.h"
#include "parts/RandomSigned.h"
#include "parts/SmoothStep.h"
#include "rend/Device.h"

#include <cmath>

namespace {

// A snapshot whose sprite has faded (4 beats after it) is not worth rendering any more.
constexpr float kSpriteLife = 4.f;
constexpr float kFreezeFieldOfView = 45.f;

float clampUnit(float x)
{
    return x < 0.f ? 0.f : (x > 1.f ? 1.f : x);
}

} // namespace

WaterIsland::WaterIsland() = default;

WaterIsland::~WaterIsland() = default;

// The blit engine is tested because it may not have been made yet. This part drops its own objects
// before the base class ends.
void WaterIsland::terminate()
{
    if (m_blitEngine)
        m_blitEngine->terminate();
    m_cameras.clear();
    m_freezeCamera = nullptr;
    m_freezeTarget = nullptr;
    m_cuboid = nullptr;
    m_blitEngine = nullptr;
    m_lensFlare = nullptr;
    m_flagellum = nullptr;
    m_lightBalls = m_bubbles = m_flowers = m_freezeParticles = m_circles = nullptr;
    m_atmosphereBuffer = m_waterBuffer = nullptr;
    m_atmosphere = nullptr;
    m_water = nullptr;
    for (RefPtr<Envelope>& envelope : m_envelopes)
        envelope = nullptr;
    ForwardScene::terminate();
}

// With three cameras, 1.7 gives 1, while 3 and -0.2 both give 2, the last one. At least one camera
// is required, since there is no index to return without one.
size_t WaterIsland::cameraIndex(float value, size_t count)
{
    ASSERT(count > 0);
    const float index = math::floor(value);
    // Negative, huge or not a number: all count as past the end.
    if (!(index >= 0.f) || index >= float(count))
        return count - 1;
    return size_t(index);
}

// Unit direction from eye to target with the height left out: from (0, 5, 0) to (3, 1, 4) it is
// (0.6, 0, 0.8). When the two stand above each other there is no such direction, and the previous
// one is kept.
Vec3 WaterIsland::horizontalDirection(const Vec3& eye, const Vec3& target, const Vec3& previous)
{
    const Vec3 flat(target.x - eye.x, 0.f, target.z - eye.z);
    const float squared = dot(flat, flat);
    // Written as a negated comparison so that a value that is not a number also falls back,
    // instead of being divided by.
    if (!(squared > 1e-12f) || !std::isfinite(squared))
        return previous;
    return flat * (1.f / math::sqrt(squared));
}

// Gives -1 to 1 on each axis for a point inside the picture. For a point at or behind the eye it
// returns false and leaves `screen` as it was, since dividing by such a w would be meaningless or
// mirror the point.
bool WaterIsland::projectToScreen(const Mat4& projection, const Mat4& view, const Vec3& point, Vec2& screen)
{
    const Vec4 clip = projection * (view * Vec4(point, 1.f));
    if (!(clip.w > 1e-6f))
        return false;
    screen = Vec2(clip.x / clip.w, clip.y / clip.w);
    return true;
}

float WaterIsland::envelope(EnvelopeRole role, float beat) const
{
    return m_envelopes[size_t(role)]->evaluate(beat);
}

// onUpdate() and freezeEye() both select through here, so they agree on the active camera at a
// given beat. There must be at least one camera.
Camera& WaterIsland::cameraAt(float beat) const
{
    return *m_cameras[cameraIndex(envelope(ENV_CAMERA, beat), m_cameras.size())];
}

void WaterIsland::onUpdate(float beat)
{
    // Fetched before anything is posed, because step() moves the same water and cuboid that
    // poseScene() then sets for this beat.
    const Carried& state = m_carried.at(beat);

    m_camera = &cameraAt(beat);
    Camera& camera = static_cast<Camera&>(*m_camera);
    camera.setFieldOfView(envelope(ENV_FIELD_OF_VIEW, beat));
    m_water->setupUniformBlock(m_waterBuffer, waterTime(beat));
    poseScene(state, beat);
    // Comes after poseScene(), when the camera has been moved to this beat and its world position
    // is current.
    setSky(beat, camera.getWorldPosition());
}

void WaterIsland::poseScene(const Carried& state, float beat)
{
    // The cuboid and the freeze camera that looks at it first: the freeze camera may be the one
    // looking, and the sky domes follow whichever is.
    placeCuboidAt(beat);
    // Receives a result that is not used: only step() carries the direction on, so posing a frame
    // leaves the state untouched.
    Vec3 direction;
    placeFreezeCamera(freezeEye(state, beat, direction));
    ForwardScene::onUpdate(beat);
}

void WaterIsland::setSky(float beat, const Vec3& eye)
{
    m_atmosphere->setTimeOfDay(envelope(ENV_TIME_OF_DAY, beat));
    m_atmosphere->setEyePosition(eye);
    m_atmosphere->setupUniformBlock(m_atmosphereBuffer);
}

// The envelope's value plus a quarter of the beat: 2 at beat 320 gives 82. The drawn water and the
// cuboid riding on it must both take their time from here, or the cuboid would leave the surface.
float WaterIsland::waterTime(float beat) const
{
    return envelope(ENV_WATER_TIME, beat) + 0.25f * beat;
}

// Sets size and opacity of each snapshot's sprite from its age d. It grows to size 3 within a
// quarter beat, is fully shown at d = 1, and fades between 3 and 4 beats, which is the span
// kSpriteLife stands for.
void WaterIsland::updateFreezeFrames(float beat)
{
    std::vector<Particle>& particles = m_freezeParticles->m_particles;
    ASSERT(m_freezeFrames.size() == particles.size());
    for (size_t i = 0; i < m_freezeFrames.size(); ++i) {
        const FreezeFrame& frame = m_freezeFrames[i];
        const float d = beat - frame.beat;
        const float a = smoothStep(d / 0.25f);
        Particle& p = particles[i];
        p.position = frame.position;
        // A snapshot that is not yet due gets size 0, whatever the ease-in gives.
        p.tangent.x = (frame.taken ? 1.f : 0.f) * 3.f * a;
        p.tangent.y = a - smoothStep(d - 3.f);
    }
    static_cast<void>(m_freezeParticles->upload());
}

// The snapshot eye stands FREEZE_DISTANCE from the cuboid, on the side of the active camera and
// level with the cuboid, as the direction has no height. The cuboid must already be placed for the
// beat.
Vec3 WaterIsland::freezeEye(const Carried& state, float beat, Vec3& direction) const
{
    Camera& eye = cameraAt(beat);
    // When the freeze camera is itself the active one, its node would feed its own position back
    // from whichever frame was drawn last. The carried eye is used instead, so the result depends
    // on the steps and not on the frame rate.
    Vec3 from = state.freezeEye;
    if (&eye != m_freezeCamera.get()) {
        // Another camera is brought to this beat first, since during a step its node may still
        // stand at a different one.
        eye.update(beat);
        from = eye.getWorldPosition();
    }
    const Vec3& q = m_cuboid->getWorldPosition();
    direction = horizontalDirection(from, q, state.freezeDirection);
    return q - direction * FREEZE_DISTANCE;
}

// Works the matrices out directly, without waiting for a scene update, so the camera can be used
// at once. Its transform is computed without a parent, which makes `eye` a world position.
void WaterIsland::placeFreezeCamera(const Vec3& eye)
{
    Transform& transform = m_freezeCamera->getTransform();
    transform.position = eye;
    transform.computeLocalMatrix();
    transform.computeWorldMatrix(nullptr);
    m_freezeCamera->onPostUpdate(m_scene->getTime());
}

void WaterIsland::onDraw(RefPtr<Device>& device, float beat)
{
    // Reads the state that onUpdate() fetched, so onDraw() has to follow an onUpdate() for the
    // same beat.
    const Carried& state = m_carried.state();
    setProgramUniforms(device, beat);
    poseCreatures(state, beat);
    poseLightBalls(state, beat);
    animateFlowers(beat);
    // May render into another framebuffer, so it comes before the main one is bound.
    captureFreezeFrames(device, beat);

    device->setFramebuffer(m_fbo);
    ForwardScene::onDraw(device, beat);

    // The sun's disc is drawn around the eye, so the flare takes the sun from there too.
    Camera& camera = static_cast<Camera&>(*m_camera);
    // A point 100 units from the eye towards the sun stands in for the disc; the flare and the
    // blur origin both use it.
    const Vec3 sun = camera.getWorldPosition() + m_atmosphere->getSunDirection() * 100.f;
    m_lensFlare->update(camera.getProjectionMatrix(), camera.getViewMatrix(), sun, envelope(ENV_FLARE, beat));
    m_lensFlare->draw(device);
    // The call writes m_sunOnScreen, and its result tells applyComposite() whether that value is
    // good.
    applyComposite(device, beat, projectToScreen(camera.getProjectionMatrix(), camera.getViewMatrix(), sun, m_sunOnScreen));
}

void WaterIsland::setProgramUniforms(RefPtr<Device>& device, float beat)
{
    ProgramLibrary& programs = ProgramLibrary::instance();
    // Finds a program by name and makes it current before returning it, so uniforms are always set
    // on the bound program. The result must be used before the next use().
    auto use = [&](const char* name) -> const Program& {
        const RefPtr<Program>& program = programs.find(name);
        device->setProgram(program);
        return *program;
    };
    use("clouds").setUniform2f("CloudsOffset", 0.f, 0.01f * beat);
    for (const char* name : {"waterisland/grass", "waterisland/pipes", "waterisland/flowerbed", "waterisland/flowers",
                             "waterisland/circles"})
        use(name).setUniform1f("time", beat);
    // Ribbon time counts from the beat the envelope gives: at beat 300 with a value of 290 it is
    // 10.
    use("waterisland/water_ribbon").setUniform1f("time", beat - envelope(ENV_RIBBON_TIME, beat));
    const Program& shockwave = use("waterisland/shockwave");
    shockwave.setUniform1f("scale", envelope(ENV_SHOCKWAVE_SCALE, beat));
    shockwave.setUniform3f("distortParams", 16.f, 0.f, 0.01f * envelope(ENV_SHOCKWAVE_DISTORT, beat));
    use("waterisland/pipes").setUniform1f("grow", envelope(ENV_PIPE_GROW, beat));
    const Program& lines = use("waterisland/lines");
    lines.setUniform1f("extrude", envelope(ENV_LINES_EXTRUDE, beat));
    lines.setUniform1f("flash", envelope(ENV_LINES_FLASH, beat));
    use("waterisland/flagellum").setUniform1f("fade", envelope(ENV_CREATURE_FADE, beat));
}

// The cuboid is placed first because the freeze eye, the snapshots and the creatures are all
// derived from where it stands.
void WaterIsland::step(Carried& state, float beat)
{
    placeCuboidAt(beat);
    // The carried direction is both the fallback that goes in and the result that comes out; the
    // new value is computed completely before it is stored.
    state.freezeEye = freezeEye(state, beat, state.freezeDirection);
    // The beats are compared exactly, so a snapshot's eye and cuboid are recorded by the step that
    // falls on its very beat.
    for (size_t i = 0; i < m_freezeFrames.size(); ++i)
        if (m_freezeFrames[i].beat == beat) {
            state.snapshotEye[i] = state.freezeEye;
            state.snapshotCuboid[i] = m_cuboid->getWorldPosition();
        }
    stepCreatures(state, beat);
    stepLightBalls(state, beat);
}

// The water's time must be set before the cuboid is updated, because the cuboid takes its place
// from the water.
void WaterIsland::placeCuboidAt(float beat)
{
    m_water->setTime(waterTime(beat));
    m_cuboid->update(beat);
}

namespace {

// A bubble's or light ball's share of its flight at `beat`.
float flight(const Particle& p, float beat)
{
    // color.z is the beat the flight began and color.y its speed. A speed of 8 takes 4 beats from
    // 0 to 1, a speed of 16 takes 2.
    return (beat - p.color.z) * p.color.y / 32.f;
}

// The creature's root where the cuboid's world matrix `w` puts it, and the way its body
// hangs there at `beat`: swaying about its direction of travel.
Vec3 sway(const IslandCreature& c, const Mat4& w, float beat)
{
    // Elements 4 to 6 of the matrix are the cuboid's second axis and 0 to 2 its first, so the
    // swaying turns with the cuboid.
    const Vec3 y = normalize(Vec3(w.m[4], w.m[5], w.m[6]));
    const Vec3 x(w.m[0], w.m[1], w.m[2]);
    const Vec3& d = c.direction;
    const float a1 = c.swaySpeed * beat + c.phase;
    const float a2 = c.swaySpeed * (c.phase + beat) * c.swayPhase;
    // Two small sideways swings with different angles are added to the direction of travel, and
    // the sum is brought back to unit length.
    return normalize(d + cross(d, y) * (0.1f * math::sin(a1)) + cross(d, x) * (0.1f * math::sin(a2)));
}

// The creature follows its root to `anchor`, heading away from where the root came from.
void follow(IslandCreature& c, const Vec3& anchor)
{
    // Runs from the new root back to the old one: a root moving from x = 0 to x = 1 gives the
    // direction (-1, 0, 0).
    const Vec3 trail = c.previousAnchor - anchor;
    // Standing still gives no direction of travel: the body keeps the last one.
    if (dot(trail, trail) > 0.f)
        c.direction = normalize(trail);
    c.previousAnchor = anchor;
    c.anchor = anchor;
}

} // namespace

// Moves every creature one step and restarts its finished bubbles. The cuboid must stand at this
// beat, as its matrix places the roots and its position is the obstacle for the chains.
void WaterIsland::stepCreatures(Carried& state, float beat) const
{
    const float fade = envelope(ENV_CREATURE_FADE, beat);
    const Mat4& w = m_cuboid->getWorldMatrix();
    state.chains.obstacleCenter = m_cuboid->getWorldPosition();
    state.chains.obstacleRadius = 1.125f;
    for (int i = 0; i < CREATURE_COUNT; ++i) {
        IslandCreature& c = state.creatures[size_t(i)];
        follow(c, w.transformPoint(c.anchorOffset));
        state.chains.updateCreature(i, c.anchor, sway(c, w, beat));
        for (int k = 0; k < BUBBLES_PER_CREATURE; ++k) {
            Particle& p = state.bubbles[size_t(i * BUBBLES_PER_CREATURE + k)];
            p.tangent.y = 1.f - fade;
            const float t = flight(p, beat);
            // Outside 0 to 1 the bubble's flight is over or has not begun, and it gets a new one
            // starting at this beat.
            if (t >= 0.f && t <= 1.f)
                continue;
            // The random state is part of the carried state, so the same steps give the same
            // bubbles. Adding, dropping or reordering a draw changes every later one, for the
            // light balls as well.
            const float u = randomSigned(state.random), v = randomSigned(state.random);
            // The bubble starts on the water surface near the creature's root, offset by up to 4
            // units each way for draws between -1 and 1, and is lifted slightly.
            p.normal = m_water->surfacePosition(Vec2(c.anchor.x + 4.f * u, c.anchor.z + 4.f * v));
            p.normal.y += 0.1f;
            p.color.y = 8.f * std::fabs(randomSigned(state.random)) + 8.f;
            p.color.z = beat;
        }
    }
    // Called once, after all the creatures have been updated for the step.
    state.chains.carryFrames();
}

void WaterIsland::stepLightBalls(Carried& state, float beat) const
{
    for (Particle& p : state.lightBalls) {
        const float t = flight(p, beat);
        if (t >= 0.f && t <= 1.f)
            continue;
        const float u = randomSigned(state.random), v = randomSigned(state.random);
        // A light ball restarts around its own fixed position, at height 0, where a bubble
        // restarts around its creature.
        p.normal = Vec3(p.position.x + 8.f * u, 0.f, p.position.z - 8.f * v);
        p.color.z = beat;
        p.color.y = 8.f * std::fabs(randomSigned(state.random)) + 8.f;
    }
}

void WaterIsland::poseCreatures(const Carried& state, float beat)
{
    // The last step's creatures follow the cuboid to where it is at the beat, so their roots
    // stay on it between steps; what they carry on is the step's.
    Flagellum::Chains chains = state.chains;
    // The chains copied above get the cuboid's position at the drawn beat, which can lie between
    // two steps; the obstacle radius comes along with the copy.
    const Mat4& w = m_cuboid->getWorldMatrix();
    chains.obstacleCenter = m_cuboid->getWorldPosition();
    const float fade = envelope(ENV_CREATURE_FADE, beat);
    m_bubbles->m_particles = state.bubbles;
    for (int i = 0; i < CREATURE_COUNT; ++i) {
        // A copy, since follow() overwrites the previous root, and the next step must still find
        // the one its predecessor left.
        IslandCreature c = state.creatures[size_t(i)];
        follow(c, w.transformPoint(c.anchorOffset));
        chains.updateCreature(i, c.anchor, sway(c, w, beat));
        for (int k = 0; k < BUBBLES_PER_CREATURE; ++k) {
            Particle& p = m_bubbles->m_particles[size_t(i * BUBBLES_PER_CREATURE + k)];
            p.position = c.anchor;
            p.tangent.y = 1.f - fade;
            p.tangent.z = flight(p, beat);
        }
    }
    // carryFrames() is not called here; the chains carry on only in stepCreatures().
    m_flagellum->updateVertexBuffer(chains);
    static_cast<void>(m_bubbles->upload());
}

void WaterIsland::poseLightBalls(const Carried& state, float beat)
{
    m_lightBalls->m_particles = state.lightBalls;
    for (Particle& p : m_lightBalls->m_particles)
        p.tangent.z = flight(p, beat);
    static_cast<void>(m_lightBalls->upload());
}

// Each flower head has its home in color, its outward way in normal and its own factor in
// tangent.z; these are read but not changed. The beat picks one of four phases: turning, flying in
// from 320, resting from 336, flying off from 384. Each is computed from the beat, not from the
// frame before.
void WaterIsland::animateFlowers(float beat)
{
    const Perlin& perlin = Perlin::instance();
    auto n = [&](float x, float y) { return perlin.noise2(Vec2(x, y)); };
    const float g = envelope(ENV_FLOWER_SIZE, beat);
    const float q = beat * 0.25f;
    for (Particle& p : m_flowers->m_particles) {
        const float order = p.tangent.z;
        const float turn = n(order, q) + order;
        if (beat < 320.f) {
            p.tangent.x = g;
            p.tangent.y = turn;
        } else if (beat < 336.f) {
            // The heads fly in from outside onto their stalks.
            const float s = smoothStep(1.f - (beat - 320.f) / 16.f);
            // At beat 320 s is 1 and the head is at its farthest; at 336 it is 0, which leaves
            // exactly the home position used by the next phase.
            const float k = order * s;
            p.position = Vec3(p.color.x + k * (p.normal.x + n(p.color.x, beat)), p.color.y + k * s,
                              p.color.z + k * (p.normal.z + n(p.color.z, beat)));
            p.tangent.x = g;
            p.tangent.y = turn + s;
        } else if (beat < 384.f) {
            p.position = p.color;
            p.tangent.x = g;
            p.tangent.y = turn;
        } else {
            // ... and fly off outwards, shrinking to nothing by the part's end.
            const float h = smoothStep((beat - 384.f) / 16.f);
            const float k = order * h;
            // The wobble's strength starts at 0 along with k, so the head leaves its stalk at beat
            // 384 without a jump.
            const float w = math::sin(0.25f * k);
            p.position = Vec3(p.color.x + k * p.normal.x + w * n(p.color.x, beat), p.color.y + order * h,
                              p.color.z + k * p.normal.z + w * n(p.color.z, beat));
            p.tangent.x = (1.f - h) * g;
            p.tangent.y = turn + h;
        }
    }
    static_cast<void>(m_flowers->upload());
}

void WaterIsland::captureFreezeFrames(RefPtr<Device>& device, float beat)
{
    // Each tile shows the latest snapshot due in it whose sprite still shows: a tile is only
    // rendered when that changes, and what it shows depends on the beat alone.
    std::array<int, FreezeFrame::TILE_COUNT> wanted;
    // -1 marks a tile with nothing to show. Snapshots share tiles by index modulo TILE_COUNT, and
    // the loop runs upwards, so the one with the higher index wins a shared tile.
    wanted.fill(-1);
    for (size_t i = 0; i < m_freezeFrames.size(); ++i) {
        FreezeFrame& frame = m_freezeFrames[i];
        // Worked out from the beat each time, so jumping back in time makes a snapshot untaken
        // again.
        frame.taken = frame.beat <= beat;
        if (frame.taken && beat - frame.beat < kSpriteLife)
            wanted[size_t(int(i) % FreezeFrame::TILE_COUNT)] = int(i);
    }
    const Carried& state = m_carried.state();
    bool captured = false;
    for (size_t tile = 0; tile < wanted.size(); ++tile) {
        const int n = wanted[tile];
        // A tile that already holds the wanted snapshot is left alone, so an unchanged picture
        // costs no rendering.
        if (n < 0 || m_tileHolds[tile] == n)
            continue;
        FreezeFrame& frame = m_freezeFrames[size_t(n)];
        // The snapshot shows the cuboid as it was at its own beat, under that beat's sky and
        // uniforms, seen from where the freeze camera stood then, however late the frame that
        // takes it.
        m_scene->setTime(frame.beat);
        // The sea first: the cuboid rides it and carries its sides and blocks.
        m_water->setTime(waterTime(frame.beat));
        m_scene->update(m_scene->getRoot());
        // Placed after the scene update, at the recorded eye, so this position is the one the
        // snapshot is rendered from.
        placeFreezeCamera(state.snapshotEye[size_t(n)]);
        setSky(frame.beat, state.snapshotEye[size_t(n)]);
        setProgramUniforms(device, frame.beat);
        frame.position = state.snapshotCuboid[size_t(n)];
        frame.position.y -= 1.f;
        renderFreezeFrame(device, frame);
        // Remembered so that the following frames skip this tile until another snapshot is due in
        // it.
        m_tileHolds[tile] = n;
        captured = true;
    }
    // Rendering a snapshot moved the scene, sky and uniforms to the snapshot's beat; all are set
    // back to the drawn beat before the main pass.
    if (captured) {
        poseScene(state, beat);
        setSky(beat, m_camera->getWorldPosition());
        setProgramUniforms(device, beat);
    }
    // Comes last because a capture has just filled in the positions that the sprites take over.
    updateFreezeFrames(beat);
}

// Renders the scene into one tile of the shared target. The camera and its field of view are put
// back at the end; the framebuffer and viewport are not, so the caller has to bind its own.
void WaterIsland::renderFreezeFrame(RefPtr<Device>& device, const FreezeFrame& frame)
{
    const RefPtr<Node> active = m_camera;
    m_camera = m_freezeCamera;
    // The sprites are sized for the snapshot lens, whatever the part's lens does meanwhile.
    const float fieldOfView = m_freezeCamera->getFieldOfView();
    m_freezeCamera->setFieldOfView(kFreezeFieldOfView);
    device->setFramebuffer(m_freezeTarget);
    device->setViewport(frame.x, frame.y, FreezeFrame::TILE_SIZE, FreezeFrame::TILE_SIZE);
    device->setScissor(frame.x, frame.y, FreezeFrame::TILE_SIZE, FreezeFrame::TILE_SIZE);
    // With the scissor on, the clears and the drawing stay within this tile and the neighbouring
    // snapshots survive.
    RasterizerState scissor;
    scissor.scissorEnable = true;
    device->setRasterizerState(scissor);
    const float clear[4] = {0.f, 0.f, 0.f, 0.f};
    device->clearColorBuffer(0, clear);
    device->clearDepthStencilBuffer(1.f);
    renderScene(device, frame.beat, FreezeFrame::TILE_SIZE, FreezeFrame::TILE_SIZE, 1u);
    // Back to the default state, or the tile's scissor would also cut the passes that follow.
    device->setRasterizerState(RasterizerState());
    m_freezeCamera->setFieldOfView(fieldOfView);
    m_camera = active;
}

void WaterIsland::applyComposite(RefPtr<Device>& device, float beat, bool sunOnScreen)
{
    BlitEngine& blit = *m_blitEngine;
    // A sun behind the eye has no place on the screen: the blur centres on the screen.
    if (!sunOnScreen)
        m_sunOnScreen = Vec2(0.f, 0.f);
    // Turns -1..1 into 0..1, so the centre (0, 0) gives 0.5 on both axes. A sun outside the
    // picture is held at the edge: x = 3 would be 2 and becomes 1.
    blit.setRadialBlurOrigin(clampUnit(0.5f * m_sunOnScreen.x + 0.5f), clampUnit(0.5f * m_sunOnScreen.y + 0.5f));
    blit.setGammaCurves(beat, *getEnvelope(ENV_GAMMA_X), *getEnvelope(ENV_GAMMA_Y));
    blit.setCameraRange(1.f, 1024.f);
    blit.setLutFade(envelope(ENV_LUT_FADE, beat));
    // The first parameter keeps the value the settings hold; the envelopes drive only the other
    // two.
    blit.setDistortParams(blit.getSettings().distortParams[0], envelope(ENV_DISTORT_Y, beat),
                          envelope(ENV_DISTORT_Z, beat));
    blit.setNoiseTime(beat);
    blit.setDOFParams(envelope(ENV_DOF_FOCUS, beat), envelope(ENV_DOF_SHARP, beat), envelope(ENV_DOF_FULL, beat));
    blit.apply(device, m_fbo->getWidth(), m_fbo->getHeight());
}
