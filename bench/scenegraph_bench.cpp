// Scene traversal cost per node: the update walk (controllers, local and world matrices) and
// the draw walk (state pushes, per-drawable matrices, draws) over 1,000 drawables under four
// programs, with the device's GL call counters per frame. Without a display it renders offscreen.
#include "support/BenchGL.h"

#include "math/Envelope.h"
#include "math/MathUtil.h"
#include "rend/Device.h"
#include "rend/IndexBuffer.h"
#include "rend/Mesh.h"
#include "rend/PrimitiveType.h"
#include "rend/Program.h"
#include "rend/Shader.h"
#include "rend/VertexBuffer.h"
#include "formats/VertexSemantic.h"
#include "scene/PositionRotationController.h"
#include "scene/RotationController.h"
#include "scenegraph/Camera.h"
#include "scenegraph/Group.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/Scene.h"
#include "scenegraph/StateSet.h"
#include "scenegraph/SubModel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds a synthetic scene graph and times its two walks separately. buildScene assembles the
// nodes around one shared mesh and returns them with their counts; BM_Update then advances the
// scene time and updates in a loop, while BM_Draw updates once and repeats only the draw. Each
// benchmark builds its own scene before its timed loop, so construction stays out of the figures.
// Both finish in reportPerNode, which turns the frame time into a cost per node.
constexpr int kPrograms = 4;
constexpr int kDrawables = 1000;
constexpr int kWidth = 64;
constexpr int kHeight = 64;

// Lit vertex stages differing in one constant, so the four programs are really four.
std::string vertexSource(int variant)
{
    // The constant ends up in the source text: variant 0 multiplies by 0.100000 and variant 3 by
    // 0.400000. It scales h, which the fragment stage writes as alpha, so it cannot be optimised
    // away.
    return "#version 330 core\n"
           "in vec3 POSITION;\n"
           "in vec3 NORMAL;\n"
           "uniform mat4 ModelViewProjectionMatrix;\n"
           "uniform mat3 NormalMatrix;\n"
           "uniform mat4 WorldMatrix;\n"
           "out vec3 n;\n"
           "out float h;\n"
           "void main()\n"
           "{\n"
           "    n = NormalMatrix * NORMAL;\n"
           "    h = (WorldMatrix * vec4(POSITION, 1.0)).y * " +
           std::to_string(0.1 + 0.1 * variant) +
           ";\n"
           "    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);\n"
           "}\n";
}

const char* kFragment = R"(#version 330 core
in vec3 n;
in float h;
out vec4 c;
void main() { c = vec4(normalize(n) * 0.5 + 0.5, h); }
)";

// Returns null when compilation fails, which buildScene passes on as an empty BenchScene.
RefPtr<Program> makeProgram(int variant)
{
    RefPtr<Program> program = new Program();
    program->setName("bench/lit" + std::to_string(variant));
    RefPtr<Shader> vertex = new Shader(Shader::STAGE_VERTEX);
    vertex->setSource(vertexSource(variant));
    RefPtr<Shader> fragment = new Shader(Shader::STAGE_FRAGMENT);
    fragment->setSource(kFragment);
    program->setVertexShader(vertex);
    program->setFragmentShader(fragment);
    return program->compile() ? program : nullptr;
}

// A small tetrahedron-like fan: 4 triangles per draw, so the driver's work stays small
// beside the traversal's.
RefPtr<Mesh> makeMesh()
{
    // Each row is a position followed by a normal, three floats apiece. That gives the 24-byte
    // stride and the normal's offset of 12 bytes set below.
    const float v[4][6] = {{0, 1, 0, 0, 1, 0}, {-1, -1, 1, -1, 0, 1}, {1, -1, 1, 1, 0, 1}, {0, -1, -1, 0, 0, -1}};
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    RefPtr<VertexBuffer> vertices = new VertexBuffer;
    vertices->setStride(6 * sizeof(float));
    vertices->addAttribute(VS_POSITION, 0, 3);
    vertices->addAttribute(VS_NORMAL, 3 * sizeof(float), 3);
    vertices->create();
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(v), v);
    vertices->unbind();
    RefPtr<IndexBuffer> indexBuffer = new IndexBuffer;
    indexBuffer->create();
    indexBuffer->bind();
    indexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(indices), indices);
    indexBuffer->unbind();
    // One bin covers the whole index buffer: 12 indices make 4 triangles, and 3 is the highest
    // vertex they name. These numbers must follow the arrays above if the shape changes. Every
    // drawable takes this bin through getIndexBin(0).
    IndexBin bin;
    bin.indexCount = 12;
    bin.maxVertex = 3;
    bin.primitiveType = PT_TRIANGLES;
    RefPtr<Mesh> mesh = new Mesh;
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indexBuffer);
    mesh->setIndexBins({bin});
    return mesh;
}

// Makes a two-key channel running from one value to the other. The same key object is filled
// twice, so the span type set for the first key also holds for the second, and the first keeps the
// time a new EnvelopeKey starts with.
RefPtr<Envelope> ramp(float from, float to)
{
    RefPtr<Envelope> e = new Envelope();
    EnvelopeKey key;
    key.m_spantype = EnvelopeKey::ST_TCB;
    key.m_value = from;
    e->addKey(key);
    key.m_time = 100.f;
    key.m_value = to;
    e->addKey(key);
    return e;
}

// What a benchmark needs from the built graph. A null scene means a program failed to compile, so
// callers test it before touching the rest. The camera is kept apart because BM_Draw asks it for
// the projection and view.
struct BenchScene
{
    RefPtr<Scene> scene;
    RefPtr<Node> camera;
    int nodes = 0;
    int drawables = 0;
};

// root -> camera, and per program: ProgramNode -> Model -> groups of 25 drawables; every group
// sits under a rasterizer node and a depth-stencil node whose records repeat the defaults (so the
// device cache filters them), and one drawable in two carries its own position-rotation
// controller on animated channels.
BenchScene buildScene(const RefPtr<Mesh>& mesh)
{
    BenchScene b;
    b.scene = new Scene;
    RefPtr<Node> root = new Group();
    b.scene->setRoot(root);
    ++b.nodes;
    b.camera = new Camera(60.f, 1.f, 1000.f);
    b.camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    b.camera->setPosition(Vec3(0.f, 20.f, 120.f));
    NodeConnector::insertChildSibling(root, b.camera, true);
    ++b.nodes;

    // Channel c ramps from c to c + 3, so channel 0 goes from 0 to 3 and channel 8 from 8 to 11.
    // The 500 controllers are all built from these same nine envelopes.
    RefPtr<Envelope> channels[9];
    for (int c = 0; c < 9; ++c)
        channels[c] = ramp(float(c), float(c) + 3.f);
    RasterizerState rasterizer;
    DepthStencilState depthStencil;
    depthStencil.depthEnable = true;
    depthStencil.depthFunc = CMP_LEQUAL;

    // 1000 / 4 gives 250 drawables per program, and 250 / 25 gives 10 groups. Both divisions must
    // stay exact, or fewer than kDrawables get built. The node total is 2 + 4 * (2 + 10 * (2 +
    // 25)) = 1,090.
    const int perProgram = kDrawables / kPrograms;
    for (int p = 0; p < kPrograms; ++p) {
        RefPtr<Program> program = makeProgram(p);
        // Gives up the half-built graph and returns a BenchScene whose scene is null.
        if (!program)
            return {};
        RefPtr<Node> programNode = new ProgramNode(program, false);
        NodeConnector::insertChildSibling(root, programNode, true);
        RefPtr<Node> model = new Model(mesh);
        NodeConnector::insertChild(programNode, model);
        b.nodes += 2;
        for (int g = 0; g < perProgram / 25; ++g) {
            RefPtr<Node> rasterizerNode = new RasterizerStateNode(rasterizer);
            RefPtr<Node> depthNode = new DepthStencilStateNode(depthStencil);
            NodeConnector::insertChildSibling(model, rasterizerNode, true);
            // insertChild serves where a parent gets a single child, as here and for the model;
            // parents that collect several, such as the root, the model and the depth node, use
            // insertChildSibling.
            NodeConnector::insertChild(rasterizerNode, depthNode);
            b.nodes += 2;
            for (int i = 0; i < 25; ++i) {
                // Numbers the drawables 0 to 999 across programs and groups, then lays them out 40
                // to a row in 25 rows. For p = 1, g = 2, i = 3 the index is 250 + 50 + 3 = 303:
                // column 23, row 7, so x = 23 * 3 - 60 = 9 and y = 7 - 12 = -5. Being odd, it gets
                // no controller.
                const int index = (p * perProgram) + g * 25 + i;
                RefPtr<Node> drawable = new SubModel(mesh->getIndexBin(0));
                drawable->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
                drawable->setPosition(Vec3(float(index % 40) * 3.f - 60.f, float(index / 40) - 12.f, 0.f));
                drawable->setScale(Vec3(0.5f, 0.5f, 0.5f));
                if (index % 2 == 0)
                    drawable->addController(new PositionRotationController(channels));
                NodeConnector::insertChildSibling(depthNode, drawable, true);
                ++b.nodes;
                ++b.drawables;
            }
        }
    }
    return b;
}

void reportPerNode(benchmark::State& state, int nodes)
{
    state.counters["nodes"] = nodes;
    // The invariant rate multiplies nodes by iterations and divides by time, and the inversion
    // turns that into seconds per node. A pass of 109 microseconds over 1,090 nodes reads as 100
    // ns.
    state.counters["per_node"] =
        benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Update(benchmark::State& state)
{
    BenchScene b = buildScene(makeMesh());
    if (!b.scene) {
        state.SkipWithError("programs did not compile");
        return;
    }
    float beat = 0.f;
    for (auto _ : state) {
        b.scene->setTime(beat);
        b.scene->update(b.scene->getRoot());
        // Moves the time on by 0.01 per pass, so the controllers are not evaluated at one fixed
        // time throughout.
        beat += 0.01f;
    }
    reportPerNode(state, b.nodes);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

// One frame as a part draws it: reset, projection, state-set reset, draw; the GPU's finish is
// outside the timing, so the figure is the traversal and the driver's submission.
void BM_Draw(benchmark::State& state)
{
    RefPtr<Device> device = new Device;
    RefPtr<StateSet> stateSet = new StateSet;
    stateSet->setDevice(device);
    BenchScene b = buildScene(makeMesh());
    if (!b.scene) {
        state.SkipWithError("programs did not compile");
        return;
    }
    // The cast is unchecked and relies on buildScene storing a Camera in this field. The reference
    // stays valid because b holds the node until the function ends.
    Camera& camera = static_cast<Camera&>(*b.camera);
    // Brings the matrices up to date once before the loop; leaving it out of the loop keeps update
    // cost out of the draw figure.
    b.scene->update(b.scene->getRoot());
    for (auto _ : state) {
        device->resetDevice();
        device->setMatrix(SM_PROJECTION, camera.computeProjection(float(kWidth) / float(kHeight)));
        stateSet->reset();
        b.scene->draw(camera.getViewMatrix(), stateSet, 0);
        // Waiting for the GPU here also stops one pass's queued work from running into the next
        // pass's timing.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    // Each pass opens with resetDevice, so this extra call falls where another frame would begin,
    // before the last frame's counters are read.
    device->resetDevice();
    const DeviceCounters& frame = device->getLastFrameCounters();
    // Indexed by the device's call kinds, so the order must match that enumeration. A new kind
    // needs a name here, since an entry without one would be a null pointer in the string
    // concatenation below.
    static const char* const kNames[DEVICE_CALL_COUNT] = {"state",       "program", "texture", "buffer",
                                                          "framebuffer", "uniform", "clear",   "draw"};
    for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
        // Kinds with a zero count are left out of the report, so a missing counter means none were
        // recorded.
        if (frame.issued[k])
            state.counters[std::string("gl_") + kNames[k]] = frame.issued[k];
        if (frame.filtered[k])
            state.counters[std::string("filtered_") + kNames[k]] = frame.filtered[k];
    }
    state.counters["drawables"] = b.drawables;
    reportPerNode(state, b.nodes);
    // The state set was given the device, so it is released first and the device last.
    stateSet = nullptr;
    b.scene = nullptr;
    device = nullptr;
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // No set-up or tear-down functions are passed, as each benchmark makes and releases its own
    // objects.
    return runWithGLContext(argc, argv, "scenegraph_bench", kWidth, kHeight);
}
