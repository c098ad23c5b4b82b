#include "SceneFixture.h"

#include "rend/ExpectAssertion.h"
#include "scenegraph/InstancedSubModel.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/SubModel.h"

namespace {

// Counts the primitives GL assembled while `draw` ran.
uint32_t primitivesDrawn(const std::function<void()>& draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

class ModelTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // A square (two triangles) in bin 0 and one triangle in each of bins 1 and 2.
        m_mesh = squareMesh(1.f, 1.f, 1.f, 2);
        m_program = colourProgram();
        m_stateSet->pushProgram(m_program);
    }

    // One frame's counters for `draw`, the device's per-frame matrices set as a scene would.
    DeviceCounters countCalls(const std::function<void()>& draw)
    {
        const DeviceCounters before = m_device->getFrameCounters();
        draw();
        DeviceCounters after = m_device->getFrameCounters();
        for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
            after.issued[k] -= before.issued[k];
            after.filtered[k] -= before.filtered[k];
        }
        return after;
    }

    RefPtr<Mesh> m_mesh;
    RefPtr<Program> m_program;
};

TEST_F(ModelTest, SimpleModelDrawsAllBinsOrTheChosenOne)
{
    // Without indices a bin is a vertex range: triangles (0, 1, 2) and (1, 2, 3).
    RefPtr<Mesh> arrays = new Mesh;
    arrays->setVertexBuffer(m_mesh->getVertexBuffer());
    std::vector<IndexBin> ranges(2, m_mesh->getIndexBin(1));
    ranges[1].firstIndex = 1;
    arrays->setIndexBins(ranges);

    const struct
    {
        bool indexed;
        int bin;
        uint32_t triangles;
        uint32_t draws;
    } cases[] = {{true, -1, 4, 3}, {true, 0, 2, 1}, {true, 2, 1, 1}, {false, -1, 2, 2}, {false, 1, 2, 2}};
    for (const auto& c : cases) {
        RefPtr<Drawable> model = new SimpleModel(c.indexed ? m_mesh : arrays, c.indexed, c.bin);
        DeviceCounters calls;
        const uint32_t triangles = primitivesDrawn([&] { calls = countCalls([&] { model->onDraw(m_device, 0.f); }); });
        EXPECT_EQ(triangles, c.triangles) << (c.indexed ? "indexed" : "arrays") << ", bin " << c.bin;
        EXPECT_EQ(calls.issued[CALL_DRAW], c.draws) << (c.indexed ? "indexed" : "arrays") << ", bin " << c.bin;
    }
    RefPtr<Drawable> beyond = new SimpleModel(m_mesh, true, 3);
    EXPECT_ASSERTION(beyond->onDraw(m_device, 0.f), "m_indexBinIndex < m_mesh->getIndexBinCount()");
    RefPtr<Drawable> empty = new SimpleModel(nullptr, true, -1);
    EXPECT_ASSERTION(empty->onDraw(m_device, 0.f), "m_mesh != 0");
}

TEST_F(ModelTest, SubModelsUnderOneModelShareItsBuffers)
{
    RefPtr<Node> model = new Model(m_mesh);
    std::vector<RefPtr<Node>> parts;
    for (int bin = 0; bin < 3; ++bin) {
        parts.push_back(new SubModel(m_mesh->getIndexBin(bin)));
        NodeConnector::insertChildSibling(model, parts.back(), true);
    }
    DeviceCounters pushCalls, drawCalls;
    const uint32_t triangles = primitivesDrawn([&] {
        pushCalls = countCalls([&] { static_cast<State&>(*model).pushState(*m_stateSet); });
        drawCalls = countCalls([&] {
            for (RefPtr<Node>& part : parts)
                static_cast<Drawable&>(*part).onDraw(m_device, 0.f);
        });
    });
    EXPECT_EQ(triangles, 4u);
    EXPECT_EQ(m_device->getVertexBuffer(), m_mesh->getVertexBuffer());
    EXPECT_EQ(m_device->getIndexBuffer(), m_mesh->getIndexBuffer());
    EXPECT_GT(pushCalls.issued[CALL_BUFFER], 0u);
    EXPECT_EQ(drawCalls.issued[CALL_BUFFER], 0u) << "the parts bind nothing";
    EXPECT_EQ(drawCalls.issued[CALL_DRAW], 3u);
    NodeConnector::releaseTree(model);

    Model missing(nullptr);
    EXPECT_ASSERTION(missing.pushState(*m_stateSet), "m_mesh != 0");
}

TEST_F(ModelTest, InstancedSubModelDrawsItsInstanceCount)
{
    Model model(m_mesh);
    model.pushState(*m_stateSet);
    InstancedSubModel square(m_mesh->getIndexBin(0));
    EXPECT_EQ(square.m_instanceCount, 128);
    EXPECT_EQ(primitivesDrawn([&] { square.onDraw(m_device, 0.f); }), 2u * 128u);
    square.m_instanceCount = 3;
    EXPECT_EQ(primitivesDrawn([&] { square.onDraw(m_device, 0.f); }), 2u * 3u);
}

} // namespace
