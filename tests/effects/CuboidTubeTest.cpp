#include "effects/CuboidTube.h"
#include "effects/PathPlacement.h"

#include "rend/IndexBuffer.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"
#include "scenegraph/Group.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SceneFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

RefPtr<Envelope> constantEnvelope(float value)
{
    RefPtr<Envelope> envelope = new Envelope;
    EnvelopeKey key;
    key.m_value = value;
    envelope->addKey(key);
    return envelope;
}

RefPtr<Program> flashProgram()
{
    return compiledProgram("test/flash", R"(#version 330 core
in vec3 POSITION;
uniform mat4 ModelViewProjectionMatrix;
void main() { gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0); }
)",
                           R"(#version 330 core
uniform float flash;
out vec4 c;
void main() { c = vec4(flash, 1.0 - flash, 1.0, 1.0); }
)");
}

TEST(CuboidTubeFlashTest, EachTubeRisesAndFadesOnItsStretchOfTheEnvelope)
{
    // s(x) = x²(3 - 2x) of the rise over 0.4 minus the fade from 0.6 over 0.4.
    const struct
    {
        int index;
        float envelope;
        float flash;
    } cases[] = {
        {2, 2.5f, 1.f},    // between rise and fade
        {2, 2.f, 0.f},     // just reached
        {2, 2.2f, 0.5f},   // half risen
        {0, 0.8f, 0.5f},   // half faded
        {0, 1.f, 0.f},     // faded out
        {1, 0.5f, 0.f},    // not reached yet
        {3, 3.3f, 0.84375f},
        {3, 4.2f, 0.5f},   // past 4 every tube follows 4
        {0, 4.5f, 1.f},
        {1, 5.5f, 0.f},
    };
    RefPtr<Program> program = new Program;
    for (const auto& c : cases) {
        CuboidTube tube(IndexBin(), c.index, program, constantEnvelope(c.envelope));
        EXPECT_NEAR(tube.computeFlash(0.f), c.flash, 1e-5f) << "tube " << c.index << " at " << c.envelope;
    }
}

void expectFrame(const Vec3& point, const Vec3& ahead)
{
    SCOPED_TRACE(testing::Message() << "from " << point.x << "," << point.y << "," << point.z << " to " << ahead.x
                                    << "," << ahead.y << "," << ahead.z);
    const PathPlacement f = PathPlacement::at(point, ahead);
    const Vec3 axes[3] = {f.up, f.direction, f.side};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(dot(axes[a], axes[b]), a == b ? 1.f : 0.f, 1e-5f) << "axes " << a << ", " << b;
    const Vec3 d = ahead - point;
    if (dot(d, d) > 0.f) {
        EXPECT_NEAR(dot(f.direction, normalize(d)), 1.f, 1e-5f);
    }
    const Mat4 m = f.toMatrix();
    EXPECT_EQ(m.transformPoint(Vec3()), point);
    EXPECT_EQ(m.transformVector(Vec3(0.f, 1.f, 0.f)), f.direction);
    EXPECT_EQ(m.transformVector(Vec3(1.f, 0.f, 0.f)), f.up);
    EXPECT_EQ(m.transformVector(Vec3(0.f, 0.f, 1.f)), f.side);
}

TEST(PathPlacementTest, FramesAreOrthonormalAndPointAlongThePath)
{
    // The side is square to the plane of the two points and the origin.
    const PathPlacement f = PathPlacement::at(Vec3(-3.f, -1.f, 0.f), Vec3(-1.f, 1.f, 0.f));
    EXPECT_NEAR(f.side.z, 1.f, 1e-6f);
    EXPECT_NEAR(f.up.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(f.up.y, std::sqrt(0.5f), 1e-6f);

    expectFrame(Vec3(-3.f, -1.f, 0.f), Vec3(-1.f, 1.f, 0.f));
    expectFrame(Vec3(10.f, 4.f, -2.f), Vec3(10.2f, 3.f, -2.5f));
    // The path runs through the origin, or straight away from it: no plane to take the side from.
    expectFrame(Vec3(), Vec3(0.f, -1.f, 0.f));
    expectFrame(Vec3(1.f, 2.f, 3.f), Vec3(2.f, 4.f, 6.f));
    expectFrame(Vec3(1.f, 1.f, 0.f), Vec3(-1.f, -1.f, 0.f));
    // Standing still.
    expectFrame(Vec3(5.f, 5.f, 5.f), Vec3(5.f, 5.f, 5.f));
}

// Two 0.6-thick bars 4 long on local y from the origin, the second shifted 3 along local x: bin 0
// holds the shifted one, bin 1 the one the tube is built on.
RefPtr<Mesh> barsMesh()
{
    std::vector<float> v;
    std::vector<uint16_t> indices;
    const uint16_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    for (float shift : {3.f, 0.f}) {
        const uint16_t base = uint16_t(v.size() / 3);
        for (int c = 0; c < 8; ++c) {
            v.push_back(shift + ((c & 4) ? 0.3f : -0.3f));
            v.push_back((c & 2) ? 4.f : 0.f);
            v.push_back((c & 1) ? 0.3f : -0.3f);
        }
        for (uint16_t i : faces)
            indices.push_back(uint16_t(base + i));
    }
    RefPtr<VertexBuffer> vertices = new VertexBuffer;
    vertices->setStride(3 * sizeof(float));
    vertices->addAttribute(VS_POSITION, 0, 3);
    EXPECT_TRUE(vertices->create());
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(v.size() * sizeof(float)), v.data());
    vertices->unbind();
    RefPtr<IndexBuffer> indexBuffer = new IndexBuffer;
    EXPECT_TRUE(indexBuffer->create());
    indexBuffer->bind();
    indexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(indices.size() * 2), indices.data());
    indexBuffer->unbind();
    std::vector<IndexBin> bins(2);
    for (int b = 0; b < 2; ++b) {
        bins[size_t(b)].firstIndex = 36 * b;
        bins[size_t(b)].indexCount = 36;
        bins[size_t(b)].minVertex = 8 * b;
        bins[size_t(b)].maxVertex = 8 * b + 7;
        bins[size_t(b)].primitiveType = PT_TRIANGLES;
    }
    RefPtr<Mesh> mesh = new Mesh;
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indexBuffer);
    mesh->setIndexBins(bins);
    return mesh;
}

class CuboidTubeTest : public SceneTest
{
};

TEST_F(CuboidTubeTest, DrawsItsBinAlongThePathInItsFlash)
{
    constexpr int kSide = 64;
    RefPtr<Program> program = flashProgram();
    RefPtr<Mesh> mesh = barsMesh();
    RefPtr<CuboidTube> tube = new CuboidTube(mesh->getIndexBin(1), 2, program, constantEnvelope(2.2f));
    tube->setFlags(Transform::T_MATRIX);
    RasterizerState noCulling;
    noCulling.cullEnable = false;

    RefPtr<Scene> scene = new Scene;
    RefPtr<Node> root = new Group();
    RefPtr<Node> programNode = new ProgramNode(program, false);
    RefPtr<Node> rasterizer = new RasterizerStateNode(noCulling);
    RefPtr<Node> model = new Model(mesh);
    scene->setRoot(root);
    NodeConnector::insertChildSibling(root, programNode, true);
    NodeConnector::insertChildSibling(programNode, rasterizer, true);
    NodeConnector::insertChildSibling(rasterizer, model, true);
    RefPtr<Node> tubeNode = tube;
    NodeConnector::insertChildSibling(model, tubeNode, true);
    scene->update(root);
    // Up the diagonal from (-3, -1): the bar should cover (-3, -1) to about (-0.2, 1.8).
    const Vec3 point(-3.f, -1.f, 0.f), ahead(-1.f, 1.f, 0.f);
    tube->placeOnPath(point, ahead);

    RefPtr<Framebuffer> target = sceneTarget(kSide, kSide);
    const Mat4 view = Mat4::lookAt(Vec3(), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 10.f));
    const Mat4 projection = Mat4::perspective(60.f, 1.f, 1.f, 100.f);
    m_device->setFramebuffer(target);
    m_device->setViewport(0, 0, kSide, kSide);
    m_device->setClearColor(0.f, 0.f, 0.f, 0.f);
    m_device->clear(CLEAR_COLOR | CLEAR_DEPTH);
    m_device->setMatrix(SM_PROJECTION, projection);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    m_stateSet->reset();
    scene->draw(view, m_stateSet, 0);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    const std::vector<uint8_t> pixels = readTarget(*target);
    m_device->setFramebuffer(nullptr);

    EXPECT_EQ(primitives, 12u) << "one bar of 12 triangles";
    auto pixelAt = [&](const Vec3& world) {
        const Vec4 clip = projection * (view * Vec4(world.x, world.y, world.z, 1.f));
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kSide);
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * kSide);
        return &pixels[(size_t(y) * kSide + size_t(x)) * 4];
    };
    const Vec3 along = normalize(ahead - point);
    const Vec3 across(-along.y, along.x, 0.f);
    for (float t : {0.5f, 2.f, 3.5f}) {
        SCOPED_TRACE(testing::Message() << t << " along the path");
        // Flash 0.5 at envelope 2.2 for tube 2.
        const uint8_t* on = pixelAt(point + along * t);
        EXPECT_NEAR(on[0], 128, 2);
        EXPECT_NEAR(on[1], 127, 2);
        EXPECT_EQ(on[2], 255);
        EXPECT_EQ(pixelAt(point + along * t + across * 1.2f)[2], 0) << "beside the bar";
        EXPECT_EQ(pixelAt(point + along * t + across * 3.f)[2], 0) << "where the other bin's bar would be";
    }
    EXPECT_EQ(pixelAt(point + along * 5.f)[2], 0) << "past the end";
    EXPECT_EQ(pixelAt(point - along * 1.f)[2], 0) << "before the start";
    scene = nullptr;
}

} // namespace
