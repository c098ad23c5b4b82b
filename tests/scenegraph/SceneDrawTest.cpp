#include "MatrixExpect.h"
#include "SceneFixture.h"
#include "TreeProbe.h"

#include "math/MathUtil.h"
#include "scenegraph/Camera.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SimpleModel.h"

#include <map>

namespace {

// Appends `child` under `parent` and hands it back, to write trees top-down.
RefPtr<Node> under(RefPtr<Node> parent, RefPtr<Node> child)
{
    NodeConnector::insertChildSibling(parent, child, true);
    return child;
}

// A state node that only notes its pushes and pops.
class JournalState : public State
{
public:
    JournalState(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void pushState(StateSet&) override { m_journal.push_back("push " + m_name); }
    void popState(StateSet&) override { m_journal.push_back("pop " + m_name); }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

RefPtr<Node> journalDrawable(std::vector<std::string>& journal, const std::string& name)
{
    return new ProbeDrawable([&journal, name](Device&) { journal.push_back(name); });
}

class SceneDrawTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_program = colourProgram();
        m_scene = new Scene;
    }
    void TearDown() override
    {
        m_scene = nullptr;
        SceneTest::TearDown();
    }
    void draw(uint32_t mask = 0, const Mat4& view = Mat4::identity())
    {
        m_stateSet->reset();
        m_scene->update(m_scene->getRoot());
        m_scene->draw(view, m_stateSet, mask);
    }

    RefPtr<Program> m_program;
    RefPtr<Scene> m_scene;
};

// Each state node reaches exactly its own subtree: its children see it, its siblings and
// whatever comes after see the state of the common parent again. Read back from GL itself.
TEST_F(SceneDrawTest, StateNodeCoversExactlyItsSubtree)
{
    std::map<std::string, GLState> seen;
    auto probe = [&seen](const std::string& name) {
        return new ProbeDrawable([&seen, name](Device&) { seen[name] = GLState::read(); });
    };
    const BlendState additive = BlendState::fromPreset(9);
    DepthStencilState noDepth;
    noDepth.depthEnable = false;
    noDepth.depthWrite = false;
    RasterizerState frontCulled;
    frontCulled.cullFace = CULL_FRONT;
    RefPtr<Program> other = colourProgram("test/other");

    RefPtr<Node> root = new Group();
    m_scene->setRoot(root);
    RefPtr<Node> first = under(root, new ProgramNode(m_program, false));
    under(under(first, new BlendStateNode(additive)), probe("blend"));
    under(first, probe("after blend"));
    RefPtr<Node> all = under(first, new AllStatesNode(noDepth, additive, frontCulled));
    under(all, probe("all"));
    under(under(all, new RasterizerStateNode(RasterizerState())), probe("all, back faces again"));
    under(all, probe("all, after the inner node"));
    under(first, probe("after all"));
    under(under(root, new ProgramNode(other, false)), probe("second program"));
    draw();

    const StateSet& s = *m_stateSet;
    const BlendState& blend = s.getDefaultBlendState();
    const DepthStencilState& depth = s.getDefaultDepthStencilState();
    const RasterizerState& raster = s.getDefaultRasterizerState();
    const Program* p = m_program.get();
    const struct
    {
        const char* probe;
        GLState state;
    } expected[] = {
        {"blend", GLState::expected(additive, depth, raster, p)},
        {"after blend", GLState::expected(blend, depth, raster, p)},
        {"all", GLState::expected(additive, noDepth, frontCulled, p)},
        {"all, back faces again", GLState::expected(additive, noDepth, RasterizerState(), p)},
        {"all, after the inner node", GLState::expected(additive, noDepth, frontCulled, p)},
        {"after all", GLState::expected(blend, depth, raster, p)},
        {"second program", GLState::expected(blend, depth, raster, other.get())},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (const auto& e : expected)
        EXPECT_EQ(seen[e.probe], e.state) << e.probe;
    // After the draw every stack is back at its default, and so is GL.
    EXPECT_EQ(s.getBlendDepth(), 1u);
    EXPECT_EQ(s.getDepthStencilDepth(), 1u);
    EXPECT_EQ(s.getRasterizerDepth(), 1u);
    EXPECT_EQ(s.getProgramDepth(), 0u);
    EXPECT_EQ(GLState::read(), GLState::expected(blend, depth, raster, other.get()));
}

TEST_F(SceneDrawTest, DisabledStateNodeIsNeitherPushedNorPoppedAndHidesItsChildren)
{
    std::vector<std::string> journal;
    RefPtr<Node> root = new ProgramNode(m_program, false);
    m_scene->setRoot(root);
    RefPtr<Node> a = under(root, new JournalState(journal, "a"));
    under(a, journalDrawable(journal, "under a"));
    RefPtr<Node> b = under(root, new JournalState(journal, "b"));
    under(b, journalDrawable(journal, "under b"));
    under(root, journalDrawable(journal, "last"));

    draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"push a", "under a", "pop a", "push b", "under b", "pop b", "last"}));
    journal.clear();
    a->setEnabled(false);
    draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"push b", "under b", "pop b", "last"}));
}

// With a mask, a node is drawn only when it and every node above it share a bit with the mask.
TEST_F(SceneDrawTest, MasksHideWholeSubtrees)
{
    std::vector<std::string> journal;
    RefPtr<Node> root = new ProgramNode(m_program, false);
    root->setMask(0xFFFFFFFFu);
    m_scene->setRoot(root);
    auto drawable = [&](RefPtr<Node> parent, const char* name, uint32_t mask) {
        RefPtr<Node> n = under(parent, journalDrawable(journal, name));
        n->setMask(mask);
        return n;
    };
    RefPtr<Node> unmaskedGroup = under(root, new Group());
    drawable(unmaskedGroup, "a:4 under group:0", 4);
    RefPtr<Node> group4 = under(root, new Group());
    group4->setMask(4);
    drawable(group4, "b:4 under group:4", 4);
    drawable(group4, "c:1 under group:4", 1);
    drawable(root, "d:5", 5);
    drawable(root, "e:4 disabled", 4)->setEnabled(false);

    const struct
    {
        uint32_t mask;
        std::vector<std::string> drawn;
    } cases[] = {
        {0, {"a:4 under group:0", "b:4 under group:4", "c:1 under group:4", "d:5"}},
        {4, {"b:4 under group:4", "d:5"}},
        {1, {"d:5"}},
        {2, {}},
    };
    for (const auto& c : cases) {
        journal.clear();
        draw(c.mask);
        EXPECT_EQ(journal, c.drawn) << "mask " << c.mask;
    }
}

// Projection, view and world chosen so every matrix is easy to write down by hand.
class DrawMatricesTest : public SceneDrawTest
{
protected:
    const Mat4 kProjection = rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -2, 0, 0, -1, 0});
    const Mat4 kView = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1});

    // One drawable under `program`, placed at (1, 2, 3) with scale `scale`.
    void drawOne(const RefPtr<Program>& program, const Vec3& scale)
    {
        RefPtr<Node> root = new ProgramNode(program, false);
        m_scene->setRoot(root);
        RefPtr<Node> n = under(root, new ProbeDrawable([](Device&) {}));
        n->setFlags(Transform::T_TRANSLATION | Transform::T_SCALE);
        n->setPosition(Vec3(1.f, 2.f, 3.f));
        n->setScale(scale);
        m_device->resetDevice();
        m_device->setMatrix(SM_PROJECTION, kProjection);
        draw(0, kView);
    }
};

std::string everyMatrixFragment()
{
    std::string s = "#version 330 core\nout vec4 c;\n";
    for (int id = 0; id < SM_MAX_MATRICES; ++id)
        s += std::string("uniform ") + (id < SM_FIRST_MAT3 ? "mat4 " : "mat3 ") + getStandardMatrixName(id) + ";\n";
    s += "void main()\n{\n    c = vec4(0.0)";
    for (int id = 0; id < SM_MAX_MATRICES; ++id)
        s += std::string(" + ") + getStandardMatrixName(id) + "[0].xyzz";
    return s + ";\n}\n";
}

TEST_F(DrawMatricesTest, ProgramWithOnlyModelViewProjectionGetsOnlyThat)
{
    drawOne(m_program, Vec3(2.f, 2.f, 2.f));
    const Mat4 modelView = rows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, -2, 0, 0, 0, 1});
    EXPECT_TRUE(matricesNear(m_scene->getModelViewMatrix(), modelView));
    EXPECT_TRUE(matricesNear(m_device->getMatrix4(SM_MODEL_VIEW_PROJECTION), kProjection * modelView));
    // Nothing else was computed: the other per-drawable slots still hold the reset identity.
    for (int id : {SM_MODEL_VIEW, SM_MODEL_VIEW_INVERSE, SM_MODEL_VIEW_PROJECTION_INVERSE, SM_WORLD})
        EXPECT_EQ(m_device->getMatrix4(id), Mat4::identity()) << getStandardMatrixName(id);
    for (int id : {SM_NORMAL, SM_NORMAL_INVERSE, SM_WORLD_NORMAL})
        EXPECT_EQ(m_device->getMatrix3(id), Mat3::identity()) << getStandardMatrixName(id);
    // One upload for the one drawable: its model-view-projection.
    EXPECT_EQ(issued(CALL_UNIFORM), 1u);
}

TEST_F(DrawMatricesTest, ProgramWithEveryMatrixGetsEachComputed)
{
    RefPtr<Program> every = compiledProgram("test/every", R"(#version 330 core
in vec3 POSITION;
void main() { gl_Position = vec4(POSITION, 1.0); }
)",
                                            everyMatrixFragment());
    ASSERT_EQ(every->getMatrixMask(), (1u << SM_MAX_MATRICES) - 1u);
    drawOne(every, Vec3(2.f, 2.f, 2.f));
    const Mat4 world = rows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1});
    const Mat4 modelView = rows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, -2, 0, 0, 0, 1});
    const Mat4 modelViewInverse = rows({0.5f, 0, 0, -0.5f, 0, 0.5f, 0, -1, 0, 0, 0.5f, 1, 0, 0, 0, 1});
    const Mat4 mvp = rows({4, 0, 0, 2, 0, 6, 0, 6, 0, 0, -2, 0, 0, 0, -2, 2});
    const Device& d = *m_device;
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_MODEL_VIEW), modelView));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_MODEL_VIEW_INVERSE), modelViewInverse));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_MODEL_VIEW_PROJECTION), mvp));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_MODEL_VIEW_PROJECTION) * d.getMatrix4(SM_MODEL_VIEW_PROJECTION_INVERSE),
                             Mat4::identity()));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_VIEW), kView));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_VIEW_INVERSE), rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1})));
    EXPECT_TRUE(matricesNear(d.getMatrix4(SM_WORLD), world));
    EXPECT_TRUE(matricesNear(d.getMatrix3(SM_NORMAL), Mat3(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f)));
    EXPECT_TRUE(matricesNear(d.getMatrix3(SM_NORMAL_INVERSE), Mat3(2, 0, 0, 0, 2, 0, 0, 0, 2)));
    EXPECT_TRUE(matricesNear(d.getMatrix3(SM_WORLD_NORMAL), Mat3(2, 0, 0, 0, 2, 0, 0, 0, 2)));
    EXPECT_TRUE(matricesNear(d.getMatrix3(SM_VIEW_NORMAL), Mat3::identity()));
    // Projection and texture matrices are the part's: the draw leaves them alone.
    EXPECT_EQ(d.getMatrix4(SM_PROJECTION), kProjection);
    EXPECT_EQ(d.getMatrix4(SM_TEXTURE), Mat4::identity());
}

TEST_F(DrawMatricesTest, FlattenedNodeGetsTheAdjugateNormalMatrix)
{
    RefPtr<Program> normals =
        compiledProgram("test/normals", R"(#version 330 core
in vec3 POSITION;
uniform mat3 NormalMatrix;
out vec3 n;
void main() { n = NormalMatrix * POSITION; gl_Position = vec4(POSITION, 1.0); }
)",
                        "#version 330 core\nin vec3 n;\nout vec4 c;\nvoid main() { c = vec4(n, 1.0); }\n");
    drawOne(normals, Vec3(0.f, 1.f, 1.f));
    // diag(0, 1, 1) has no inverse; its adjugate diag(1, 0, 0) stands in.
    EXPECT_TRUE(matricesNear(m_device->getMatrix3(SM_NORMAL), Mat3(1, 0, 0, 0, 0, 0, 0, 0, 0)));
}

struct Pixel
{
    int x, y;
    uint8_t r, g, b;
    const char* what;
};

// Three coloured squares seen through a camera: red left of the origin, green right of it
// and 4 units back, blue in front of green's right half. The camera has a 90-degree view and
// draws into 64 x 64 pixels, so at distance d one pixel is d / 32 units.
TEST_F(SceneDrawTest, SquaresThroughACameraGiveTheExpectedPicture)
{
    RefPtr<Framebuffer> target = sceneTarget(64, 64);
    RefPtr<Node> root = new Group();
    m_scene->setRoot(root);
    RefPtr<Node> cameraNode = under(root, new Camera(90.f, 1.f, 100.f));
    Camera& camera = static_cast<Camera&>(*cameraNode);
    cameraNode->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    RefPtr<Node> program = under(root, new ProgramNode(m_program, false));
    // Both faces, so the squares show from behind too.
    RasterizerState twoSided;
    twoSided.cullEnable = false;
    RefPtr<Node> squares = under(program, new RasterizerStateNode(twoSided));
    auto square = [&](float r, float g, float b, const Vec3& position, const Vec3& scale) {
        RefPtr<Node> n = under(squares, new SimpleModel(squareMesh(r, g, b), true, -1));
        n->setFlags(Transform::T_TRANSLATION | Transform::T_SCALE);
        n->setPosition(position);
        n->setScale(scale);
    };
    square(1.f, 0.f, 0.f, Vec3(-2.f, 0.f, 0.f), Vec3(1.f, 1.f, 1.f));
    // Blue is drawn before the green square behind it: only the depth test keeps it visible.
    square(0.f, 0.f, 1.f, Vec3(2.5f, 0.f, -2.f), Vec3(1.f, 1.f, 1.f));
    square(0.f, 1.f, 0.f, Vec3(2.f, 0.f, -4.f), Vec3(2.f, 2.f, 1.f));

    auto render = [&](const Vec3& eye, const Vec3& angles) {
        cameraNode->setPosition(eye);
        cameraNode->setRotation(angles);
        m_scene->update(root);
        m_device->resetDevice();
        m_device->setFramebuffer(target);
        const float black[4] = {0.f, 0.f, 0.f, 1.f};
        m_device->clearColorBuffer(0, black);
        m_device->clearDepthStencilBuffer(1.f);
        m_device->setMatrix(SM_PROJECTION, camera.computeProjection(1.f));
        m_stateSet->reset();
        m_scene->draw(camera.getViewMatrix(), m_stateSet, 0);
        return readTarget(*target);
    };
    auto check = [](const std::vector<uint8_t>& pixels, std::initializer_list<Pixel> expected, const char* view) {
        for (const Pixel& p : expected) {
            const uint8_t* got = &pixels[size_t(p.y * 64 + p.x) * 4];
            EXPECT_TRUE(got[0] == p.r && got[1] == p.g && got[2] == p.b)
                << view << ": pixel (" << p.x << ", " << p.y << ") " << p.what << " expected (" << int(p.r) << ", "
                << int(p.g) << ", " << int(p.b) << "), came (" << int(got[0]) << ", " << int(got[1]) << ", "
                << int(got[2]) << ")";
        }
    };

    // From (0, 0, 4) looking down -Z: red spans pixels 8 to 24 in x and 24 to 40 in y; green
    // 32 to 48 and 24 to 40; blue 40 to 50.7 and 26.7 to 37.3.
    check(render(Vec3(0.f, 0.f, 4.f), Vec3()),
          {{16, 32, 255, 0, 0, "red"},
           {6, 32, 0, 0, 0, "left of red"},
           {26, 32, 0, 0, 0, "between red and green"},
           {36, 32, 0, 255, 0, "green"},
           {45, 32, 0, 0, 255, "blue over green"},
           {40, 44, 0, 0, 0, "above green"},
           {16, 44, 0, 0, 0, "above red"}},
          "front");
    // Turned half round behind the squares at (0, 0, -12), looking down +Z, world +X is on the
    // left: green (now nearest) spans pixels 16 to 32 and hides blue (20.8 to 27.2); red 34.7 to 40.
    check(render(Vec3(0.f, 0.f, -12.f), Vec3(math::kPi, 0.f, 0.f)),
          {{10, 32, 0, 0, 0, "left of green"},
           {18, 32, 0, 255, 0, "green, nearest now"},
           {24, 32, 0, 255, 0, "green over blue"},
           {37, 32, 255, 0, 0, "red, furthest now"},
           {50, 32, 0, 0, 0, "right of red"}},
          "back");
}

} // namespace
