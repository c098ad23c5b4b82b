#include "effects/CubeGrid.h"
#include "effects/DrawableCubeGrid.h"

#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/SceneFixture.h"


namespace {

// Colour from the unit normal, as (n + 1) / 2.
RefPtr<Program> normalProgram()
{
    return compiledProgram("test/normal", R"(#version 330 core
in vec3 POSITION;
in vec3 NORMAL;
uniform mat4 ModelViewProjectionMatrix;
out vec3 n;
void main()
{
    n = NORMAL;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
)",
                           R"(#version 330 core
in vec3 n;
out vec4 c;
void main() { c = vec4(normalize(n) * 0.5 + 0.5, 1.0); }
)");
}

class DrawableCubeGridTest : public SceneTest
{
};

TEST_F(DrawableCubeGridTest, DrawsTheLastSurfaceWhereItsNodeStands)
{
    constexpr int kSide = 64;
    RefPtr<CubeGrid> grid = new CubeGrid;
    ASSERT_TRUE(grid->create(26.f));
    ASSERT_TRUE(grid->addBall(Vec3(0.1f, 0.2f, 0.3f), 2.f, 8.f));
    ASSERT_TRUE(grid->polygonize(1.f));

    RefPtr<Scene> scene = new Scene;
    RefPtr<Node> root = new Group();
    RefPtr<Node> programNode = new ProgramNode(normalProgram(), false);
    RefPtr<Node> drawable = new DrawableCubeGrid(grid);
    drawable->setFlags(Transform::T_TRANSLATION);
    drawable->setPosition(Vec3(4.f, 0.f, 0.f));
    scene->setRoot(root);
    NodeConnector::insertChildSibling(root, programNode, true);
    NodeConnector::insertChildSibling(programNode, drawable, true);
    scene->update(root);

    RefPtr<Framebuffer> target = sceneTarget(kSide, kSide);
    const Mat4 view = Mat4::lookAt(Vec3(), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 30.f));
    const Mat4 projection = Mat4::perspective(45.f, 1.f, 1.f, 100.f);
    DepthStencilState depth;
    depth.depthEnable = true;
    m_device->setFramebuffer(target);
    m_device->setViewport(0, 0, kSide, kSide);
    m_device->setDepthStencilState(depth);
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

    EXPECT_EQ(int(primitives), grid->getTriangleCount());
    auto pixelAt = [&](const Vec3& world) {
        const Vec4 clip = projection * (view * Vec4(world.x, world.y, world.z, 1.f));
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kSide);
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * kSide);
        return &pixels[(size_t(y) * kSide + size_t(x)) * 4];
    };
    // The ball's surface has radius 3.4 about (4.1, 0.2) on screen; its normals face the viewer in
    // the middle and turn sideways towards the rim.
    const Vec3 centre(4.1f, 0.2f, 0.3f);
    const Vec3 facing = normalize(Vec3(0.f, 0.f, 30.f) - centre);
    const uint8_t* middle = pixelAt(centre);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(middle[c], (facing[c] * 0.5f + 0.5f) * 255.f, 12.f) << "channel " << c;
    EXPECT_GT(pixelAt(centre + Vec3(2.5f, 0.f, 0.f))[0], 200) << "right of the middle";
    EXPECT_LT(pixelAt(centre - Vec3(2.5f, 0.f, 0.f))[0], 56) << "left of the middle";
    EXPECT_GT(pixelAt(centre + Vec3(0.f, 2.5f, 0.f))[1], 200) << "above the middle";
    EXPECT_EQ(pixelAt(centre + Vec3(4.5f, 0.f, 0.f))[3], 0) << "beside the ball";
    EXPECT_EQ(pixelAt(centre - Vec3(4.5f, 0.f, 0.f))[3], 0) << "on the other side";
    scene = nullptr;
}

} // namespace
