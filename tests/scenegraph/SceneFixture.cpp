/*
 * Builds the coloured square the scene tests draw, and gives render state as a comparable record
 * from two sides: read() asks GL, while expected() translates the engine's state records into the
 * GL values they should produce. Tests compare the two with operator==, and a mismatch prints
 * through operator<<. Building the mesh and reading the state both need a current GL context.
 */
#include "SceneFixture.h"

#include "rend/PrimitiveType.h"
#include "rend/RenderStates.h"
#include "formats/VertexSemantic.h"

RefPtr<Mesh> squareMesh(float r, float g, float b, int extraBins)
{
    // Seven floats a row, position then RGBA; the stride and attribute offsets below follow this
    // layout.
    const float v[4][7] = {
        {-1, -1, 0, r, g, b, 1},
        {1, -1, 0, r, g, b, 1},
        {1, 1, 0, r, g, b, 1},
        {-1, 1, 0, r, g, b, 1},
    };
    // Both triangles run counter-clockwise seen from +Z, which is the front under GL's default
    // winding.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    RefPtr<VertexBuffer> vertices = new VertexBuffer;
    vertices->setStride(7 * sizeof(float));
    vertices->addAttribute(VS_POSITION, 0, 3);
    vertices->addAttribute(VS_COLOR, 3 * sizeof(float), 4);
    EXPECT_TRUE(vertices->create());
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(v), v);
    vertices->unbind();
    RefPtr<IndexBuffer> indexBuffer = new IndexBuffer;
    EXPECT_TRUE(indexBuffer->create());
    indexBuffer->bind();
    indexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(indices), indices);
    indexBuffer->unbind();

    std::vector<IndexBin> bins(1);
    bins[0].firstIndex = 0;
    bins[0].indexCount = 6;
    bins[0].minVertex = 0;
    bins[0].maxVertex = 3;
    bins[0].primitiveType = PT_TRIANGLES;
    // Extra bins reuse the same index buffer from index 0, so each covers vertices 0 to 2. With
    // extraBins = 2 the bins hold 6, 3 and 3 indices.
    for (int i = 0; i < extraBins; ++i) {
        IndexBin triangle = bins[0];
        triangle.indexCount = 3;
        triangle.maxVertex = 2;
        bins.push_back(triangle);
    }
    RefPtr<Mesh> mesh = new Mesh;
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indexBuffer);
    mesh->setIndexBins(bins);
    return mesh;
}

GLState GLState::read()
{
    GLState s;
    GLint value = 0;
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunction);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    s.depthWrite = value != 0;
    s.cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    return s;
}

GLState GLState::expected(const BlendState& blend, const DepthStencilState& depthStencil,
                          const RasterizerState& rasterizer, const Program* program)
{
    // These tables are indexed by the records' enum values, so their order must follow those
    // enums.
    static const GLint kFactors[] = {GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    static const GLint kComparisons[] = {GL_ALWAYS,   GL_LESS,   GL_LEQUAL,  GL_EQUAL,
                                         GL_NOTEQUAL, GL_GEQUAL, GL_GREATER, GL_NEVER};
    static const GLint kCullFaces[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
    GLState s;
    s.blend = blend.enabled;
    s.blendSource = kFactors[blend.srcColor];
    s.blendDestination = kFactors[blend.dstColor];
    s.depthTest = depthStencil.depthEnable;
    s.depthFunction = kComparisons[depthStencil.depthFunc];
    s.depthWrite = depthStencil.depthWrite;
    s.cull = rasterizer.cullEnable;
    s.cullFace = kCullFaces[rasterizer.cullFace];
    // No program is expressed as 0, which GL reports when none is current.
    s.program = program ? GLint(program->getID()) : 0;
    return s;
}

bool GLState::operator==(const GLState& o) const
{
    // With blending off on both sides, differing factors still compare equal. The cull face gets
    // no such leniency: it must match even while culling is off.
    return blend == o.blend && (!blend || (blendSource == o.blendSource && blendDestination == o.blendDestination)) &&
           depthTest == o.depthTest && (!depthTest || depthFunction == o.depthFunction) && depthWrite == o.depthWrite &&
           cull == o.cull && cullFace == o.cullFace && program == o.program;
}

std::ostream& operator<<(std::ostream& out, const GLState& s)
{
    // std::hex sticks to the stream, so each hexadecimal group ends with std::dec; the program ID
    // and whatever the caller prints next stay decimal.
    out << "{blend " << s.blend << std::hex << " 0x" << s.blendSource << " 0x" << s.blendDestination << ", depth "
        << s.depthTest << " 0x" << s.depthFunction << std::dec << " write " << s.depthWrite << ", cull " << s.cull
        << std::hex << " 0x" << s.cullFace << std::dec << ", program " << s.program << "}";
    return out;
}
