/*
 * Builds pipes and ribbons from the real scene files and checks that their vertices are finite and
 * their normals have unit length. The loader yields items, ItemPath presents an item's channels as
 * a path for either builder, and the finished mesh is read back from its buffer. The scene data
 * must be present in the run directory.
 */
#include "PathTesting.h"

#include "effects/Pipe.h"
#include "effects/Ribbon.h"
#include "showformats/LightwaveSceneLoader.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

namespace {

// An item's position channels as a path of constant thickness.
template <class Base>
class ItemPath : public Base
{
public:
    ItemPath(const LightwaveItem& item, Vec3 offset = Vec3()) : m_item(item), m_offset(offset) {}
    Vec3& evaluate(Vec3& position, float t, float& scale) override
    {
        // Channels 0, 1 and 2 are read as x, y and z. The offset is constant, so it moves the path
        // without changing its direction.
        position = Vec3(m_item.channels[0]->evaluate(t), m_item.channels[1]->evaluate(t),
                        m_item.channels[2]->evaluate(t)) + m_offset;
        scale = 1.f;
        return position;
    }

private:
    // Held by reference, so the vector of items must outlive the functor and must not be resized
    // while one is in use.
    const LightwaveItem& m_item;
    Vec3 m_offset;
};

// The items are returned by value because the loader ends with this function. A failed load does
// not stop the test here; the callers' ASSERTs catch a list that is too short.
std::vector<LightwaveItem> sceneItems(const std::string& file)
{
    LightwaveSceneLoader loader;
    LogCapture log;
    EXPECT_TRUE(loader.load(std::string(KV_RUN_DIR) + "/data/scenes/" + file)) << log.text();
    return loader.m_items;
}

// A failing ASSERT returns from this helper only, so the caller goes on to the next mesh.
void expectFinite(const Mesh& mesh, const std::string& what)
{
    const std::vector<PathVertex> vertices = readBuffer<PathVertex>(*mesh.getVertexBuffer());
    ASSERT_FALSE(vertices.empty()) << what;
    for (size_t v = 0; v < vertices.size(); ++v) {
        ASSERT_TRUE(isFinite(vertices[v])) << what << ", vertex " << v;
        ASSERT_NEAR(length(vertices[v].normal), 1.f, 1e-4f) << what << ", vertex " << v;
    }
}

class ScenePathsTest : public GLTest
{
};

// Every pipe and ribbon path of the show's scenes, at the parts' outline settings.
TEST_F(ScenePathsTest, ThePathsOfOurScenesGiveFiniteGeometry)
{
    const struct
    {
        const char* file;
        const char* name;
        float outlineScale;
        uint32_t subdivisions, segments;
    } pipes[] = {
        {"water_island.lws", "IslandPipe", 0.25f, 12, 6},
        {"charge_and_blast_baked_ik.lws", "Pipe", 0.05f, 8, 8},
    };
    for (const auto& p : pipes) {
        const std::vector<LightwaveItem> items = sceneItems(p.file);
        std::vector<RefPtr<PipeFunctor>> functors;
        std::vector<Vec2> ranges;
        for (const LightwaveItem& item : items) {
            if (item.name != p.name)
                continue;
            // Functors and ranges are matched by index, so they must grow together. The times of
            // channel 0 stand for all three channels.
            functors.push_back(new ItemPath<PipeFunctor>(item));
            ranges.emplace_back(item.channels[0]->getStartTime(), item.channels[0]->getEndTime());
        }
        ASSERT_FALSE(functors.empty()) << p.file;
        Pipe pipe;
        pipe.m_outlineScale = p.outlineScale;
        pipe.m_subdivisions = p.subdivisions;
        pipe.m_segments = p.segments;
        RefPtr<Mesh> mesh = pipe.create(functors, ranges);
        ASSERT_TRUE(mesh) << p.file;
        expectFinite(*mesh, p.file);
    }

    // The water's ribbons drift with the floating cuboid's path.
    const std::vector<LightwaveItem> island = sceneItems("water_island.lws");
    // Item 7 is chosen by its position in the scene, so there must be at least eight.
    ASSERT_GT(island.size(), 7u);
    for (int j = -2; j <= 2; ++j) {
        // Five parallel copies, shifted in x by -8, -4, 0, 4 and 8.
        ItemPath<RibbonFunctor> drift(island[7], Vec3(4.f * float(j), 0.125f, 0.f));
        RefPtr<Mesh> ribbon = Ribbon::create(drift, 190.f, 310.f, 0.25f);
        ASSERT_TRUE(ribbon);
        expectFinite(*ribbon, "ribbon " + std::to_string(j));
    }
}

} // namespace
