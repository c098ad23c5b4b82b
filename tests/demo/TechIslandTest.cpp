// Tech islands: one sampler-set node per material bin, drawn for real, and the lists that
// do not fit their mesh.
#include "parts/TechIsland.h"

#include "startup/Preloader.h"

#include "formats/MeshReader.h"
#include "io/ResourceLibraries.h"
#include "io/TextureLibrary.h"
#include "rend/PrimitiveType.h"
#include "rend/StandardMatrix.h"
#include "formats/VertexSemantic.h"
#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/SamplerSetNode.h"
#include "scenegraph/SceneFixture.h"
#include "scenegraph/SubModel.h"
#include "support/ProgramRunner.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Diffuse times the red of "depth", so a missing depth binding shows in the picture.
RefPtr<Program> islandProgram()
{
    return compiledProgram("test/island", R"(#version 330 core
in vec3 POSITION;
in vec2 TEXCOORD;
uniform mat4 ModelViewProjectionMatrix;
out vec2 vUV;
void main()
{
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
)",
                           R"(#version 330 core
uniform sampler2D diffuse;
uniform sampler2D depth;
in vec2 vUV;
out vec4 c;
void main() { c = vec4(texture(diffuse, vUV).rgb * texture(depth, vUV).r, 1.0); }
)");
}

// Three quads side by side across clip space, one per bin: x in [-1, -1/3], [-1/3, 1/3], [1/3, 1].
RefPtr<Mesh> threeBinMesh()
{
    std::vector<float> v;
    std::vector<uint16_t> indices;
    std::vector<IndexBin> bins;
    for (int q = 0; q < 3; ++q) {
        const float x0 = -1.0f + q * (2.0f / 3.0f), x1 = x0 + 2.0f / 3.0f;
        const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        const uint16_t first = static_cast<uint16_t>(q * 4);
        for (const auto& c : corners)
            v.insert(v.end(), {c[0], c[1], 0.0f, 0.5f, 0.5f});
        IndexBin bin;
        bin.firstIndex = static_cast<int32_t>(indices.size());
        bin.indexCount = 6;
        bin.minVertex = first;
        bin.maxVertex = first + 3;
        bin.primitiveType = PT_TRIANGLES;
        bins.push_back(bin);
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(first + i));
    }
    RefPtr<VertexBuffer> vertices = new VertexBuffer;
    vertices->setStride(5 * sizeof(float));
    vertices->addAttribute(VS_POSITION, 0, 3);
    vertices->addAttribute(VS_TEXCOORD, 3 * sizeof(float), 2);
    EXPECT_TRUE(vertices->create());
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, v.size() * sizeof(float), v.data());
    vertices->unbind();
    RefPtr<IndexBuffer> indexBuffer = new IndexBuffer;
    EXPECT_TRUE(indexBuffer->create());
    indexBuffer->bind();
    indexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, indices.size() * sizeof(uint16_t), indices.data());
    indexBuffer->unbind();
    RefPtr<Mesh> mesh = new Mesh;
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indexBuffer);
    mesh->setIndexBins(bins);
    return mesh;
}

RefPtr<Texture2D> plainTexture(uint8_t r, uint8_t g, uint8_t b)
{
    RefPtr<Texture2D> tex = new Texture2D();
    const uint8_t texel[4] = {r, g, b, 255};
    EXPECT_TRUE(tex->create(1, 1, PF_RGBA8));
    tex->bind();
    tex->uploadData(texel);
    tex->unbind();
    setupImageDefaults(tex);
    return tex;
}

class TechIslandTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ResourceLibraries::initiate();
        TextureLibrary::instance().add("red.png", plainTexture(255, 0, 0));
        TextureLibrary::instance().add("green.png", plainTexture(0, 255, 0));
        TextureLibrary::instance().add("blue.png", plainTexture(0, 0, 255));
        m_depth = plainTexture(128, 128, 128);
        m_program = islandProgram();
        m_mesh = threeBinMesh();
    }
    void TearDown() override
    {
        ResourceLibraries::terminate();
        SceneTest::TearDown();
    }

    RefPtr<Texture> m_depth;
    RefPtr<Program> m_program;
    RefPtr<Mesh> m_mesh;
};

const std::vector<std::string> kRgb = {"red.png", "green.png", "blue.png"};

TEST_F(TechIslandTest, EachBinIsDrawnWithItsOwnTextureAndTheShadowMap)
{
    LogCapture log;
    RefPtr<Model> island = TechIsland::create(m_program, m_mesh, "test-island", kRgb, m_depth);
    ASSERT_TRUE(island) << log.text();

    // The shape the scenes rely on: model, then one sampler-set node per bin as siblings, each
    // over the SubModel of its own bin, every node a shadow caster.
    EXPECT_EQ(island->getMask(), ~0u);
    int bins = 0;
    for (Node* set = island->getChild().get(); set; set = set->getSibling().get(), ++bins) {
        SCOPED_TRACE("bin " + std::to_string(bins));
        auto* samplers = dynamic_cast<SamplerSetNode*>(set);
        ASSERT_TRUE(samplers);
        EXPECT_EQ(set->getMask(), ~0u);
        EXPECT_EQ(samplers->getSamplerSet()->size(), 2u) << "diffuse and depth";
        auto* bin = dynamic_cast<SubModel*>(set->getChild().get());
        ASSERT_TRUE(bin);
        EXPECT_EQ(bin->getMask(), ~0u);
        EXPECT_EQ(bin->getIndexBin().firstIndex, m_mesh->getIndexBin(bins).firstIndex);
        EXPECT_FALSE(bin->getSibling());
    }
    EXPECT_EQ(bins, 3);

    // Drawn in a masked pass as the shadow pass draws: left red, middle green, right blue, each
    // darkened by the half-grey "depth".
    RefPtr<Framebuffer> target = sceneTarget(48, 16);
    RefPtr<Node> root = new Group();
    root->setMask(~0u);
    RefPtr<Node> programNode = new ProgramNode(m_program, false);
    programNode->setMask(~0u);
    NodeConnector::insertChild(root, programNode);
    RefPtr<Node> islandNode = island.get();
    NodeConnector::insertChild(programNode, islandNode);
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    scene->update(root);
    m_device->setFramebuffer(target);
    const float black[4] = {0, 0, 0, 1};
    m_device->clearColorBuffer(0, black);
    m_device->clearDepthStencilBuffer(1.0f);
    m_device->setMatrix(SM_PROJECTION, Mat4::identity());
    m_stateSet->reset();
    scene->draw(Mat4::identity(), m_stateSet, 1);
    const std::vector<uint8_t> pixels = readTarget(*target);
    const struct
    {
        int x;
        uint8_t r, g, b;
    } expected[] = {{8, 128, 0, 0}, {24, 0, 128, 0}, {40, 0, 0, 128}};
    for (const auto& e : expected) {
        const uint8_t* got = &pixels[size_t(8 * 48 + e.x) * 4];
        EXPECT_NEAR(got[0], e.r, 1) << "x " << e.x;
        EXPECT_NEAR(got[1], e.g, 1) << "x " << e.x;
        EXPECT_NEAR(got[2], e.b, 1) << "x " << e.x;
    }
    EXPECT_EQ(log.text(), "");
}

TEST_F(TechIslandTest, ListsThatDoNotFitTheirMeshAreRefusedWithALine)
{
    const struct
    {
        std::vector<std::string> names;
        bool withDepth;
        bool built;
        size_t samplersPerSet;
        const char* line;
    } cases[] = {
        {kRgb, false, true, 1, ""},
        {{"red.png"}, true, true, 2, ""},
        {{}, true, true, 0, ""},
        {{"red.png", "green.png", "blue.png", "red.png"}, true, false, 0,
         "TechIsland: \"test-island\" has 3 material bins, 4 textures name them"},
        {{"red.png", "missing.png"}, true, false, 0, "TechIsland: no texture \"missing.png\" for bin 1 of \"test-island\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.names));
        LogCapture log;
        RefPtr<Model> island =
            TechIsland::create(m_program, m_mesh, "test-island", c.names, c.withDepth ? m_depth : RefPtr<Texture>());
        const std::string text = log.text();
        EXPECT_EQ(static_cast<bool>(island), c.built);
        if (!c.built) {
            EXPECT_TRUE(log.contains(c.line)) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line: " << text;
            continue;
        }
        EXPECT_EQ(text, "");
        size_t sets = 0;
        for (Node* set = island->getChild().get(); set; set = set->getSibling().get(), ++sets)
            EXPECT_EQ(static_cast<SamplerSetNode*>(set)->getSamplerSet()->size(), c.samplersPerSet);
        EXPECT_EQ(sets, c.names.size());
        RefPtr<Node> node = island.get();
        NodeConnector::releaseTree(node);
    }
    LogCapture log;
    EXPECT_FALSE(TechIsland::create(m_program, nullptr, "gone.rmsh", kRgb, m_depth));
    EXPECT_TRUE(log.contains("TechIsland: no program or no mesh \"gone.rmsh\"")) << log.text();
}

TEST(TechIslandData, TheShowsMaterialListsFitTheBuiltMeshesAndTextures)
{
    const struct
    {
        const char* mesh;
        const std::vector<std::string>& names;
    } islands[] = {{"tech_island-1.rmsh", TechIsland::materialsOfIsland1()},
                   {"tech_island-2.rmsh", TechIsland::materialsOfIsland2()},
                   {"tech_island-3.rmsh", TechIsland::materialsOfIsland3()}};
    for (const auto& island : islands) {
        SCOPED_TRACE(island.mesh);
        const std::string bytes = readTextFile(builtDataPath() + "/models/" + island.mesh);
        MeshData mesh;
        ASSERT_TRUE(MeshReader::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mesh));
        EXPECT_GE(mesh.bins.size(), island.names.size()) << "a bin for every material";
        for (const std::string& name : island.names)
            EXPECT_TRUE(std::filesystem::exists(builtDataPath() + "/textures/" + name)) << name;
    }
}

} // namespace
