/*
 * Pushes and pops state directly on a StateSet and through single state nodes, without a scene,
 * then checks what the device or GL holds. Blend, depth-stencil and rasterizer records share one
 * test, driven by a table of functions. Programs, sampler sets and uniform blocks are tested
 * through their nodes, because their pops differ: a program or sampler set hands back the outer
 * one, while a uniform block stays bound.
 */
#include "SceneFixture.h"

#include "rend/ExpectAssertion.h"
#include "rend/UniformBuffer.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SamplerSetNode.h"
#include "scenegraph/UniformBlockNode.h"

namespace {

using StateNodeTest = SceneTest;

// In each of these three helpers, records 0 and 1 must lead to different GL states, or a pop that
// brought back the wrong one would go unnoticed.
BlendState blendRecord(int i)
{
    return BlendState::fromPreset(i == 0 ? 0 : 9);
}
DepthStencilState depthStencilRecord(int i)
{
    DepthStencilState s;
    s.depthEnable = true;
    // The depth test is on in both records because GLState ignores the depth function while it is
    // off. The write flag differs as well.
    s.depthFunc = i == 0 ? CMP_GREATER : CMP_ALWAYS;
    s.depthWrite = i != 0;
    return s;
}
RasterizerState rasterizerRecord(int i)
{
    RasterizerState s;
    s.cullFace = i == 0 ? CULL_FRONT : CULL_FRONT_AND_BACK;
    return s;
}

// One of the three record stacks: pushes record 0 or 1, pops, and says what GL should hold
// with record i on top (-1: the state set's default).
struct RecordStack
{
    const char* name;
    std::function<void(StateSet&, int)> push;
    std::function<void(StateSet&)> pop;
    std::function<GLState(const StateSet&, int)> expected;
    // Text of the assertion that a pop from the completely empty stack must raise.
    const char* emptyAssertion;
};

// Each row varies its own record and expects the other two at their defaults, so a push that
// disturbs a neighbouring state fails as well. The null program means GL must have no program
// current while these run.
const RecordStack kStacks[] = {
    {"blend", [](StateSet& s, int i) { s.pushBlendState(blendRecord(i)); }, [](StateSet& s) { s.popBlendState(); },
     [](const StateSet& s, int i) {
         return GLState::expected(i < 0 ? s.getDefaultBlendState() : blendRecord(i), s.getDefaultDepthStencilState(),
                                  s.getDefaultRasterizerState(), nullptr);
     },
     "!m_blendStates.empty()"},
    {"depth-stencil", [](StateSet& s, int i) { s.pushDepthStencilState(depthStencilRecord(i)); },
     [](StateSet& s) { s.popDepthStencilState(); },
     [](const StateSet& s, int i) {
         return GLState::expected(s.getDefaultBlendState(),
                                  i < 0 ? s.getDefaultDepthStencilState() : depthStencilRecord(i),
                                  s.getDefaultRasterizerState(), nullptr);
     },
     "!m_depthStencilStates.empty()"},
    {"rasterizer", [](StateSet& s, int i) { s.pushRasterizerState(rasterizerRecord(i)); },
     [](StateSet& s) { s.popRasterizerState(); },
     [](const StateSet& s, int i) {
         return GLState::expected(s.getDefaultBlendState(), s.getDefaultDepthStencilState(),
                                  i < 0 ? s.getDefaultRasterizerState() : rasterizerRecord(i), nullptr);
     },
     "!m_rasterizerStates.empty()"},
};

TEST_F(StateNodeTest, PopBringsBackThePreviousRecordAndTheEmptiedStackSendsNothing)
{
    for (const RecordStack& stack : kStacks) {
        // The previous row leaves its stack without even the default record, so every row starts
        // from a reset.
        m_stateSet->reset();
        EXPECT_EQ(GLState::read(), stack.expected(*m_stateSet, -1)) << stack.name << ": reset installs the default";
        stack.push(*m_stateSet, 0);
        stack.push(*m_stateSet, 1);
        EXPECT_EQ(GLState::read(), stack.expected(*m_stateSet, 1)) << stack.name;
        stack.pop(*m_stateSet);
        EXPECT_EQ(GLState::read(), stack.expected(*m_stateSet, 0)) << stack.name;
        stack.pop(*m_stateSet);
        EXPECT_EQ(GLState::read(), stack.expected(*m_stateSet, -1)) << stack.name;
        // Three records were on the stack: the default, 0 and 1. Two pops have uncovered the
        // default, and this third one removes it. Nothing is left to install, so neither the
        // issued nor the filtered total may move, and GL keeps the default.
        const DeviceCounters before = m_device->getFrameCounters();
        stack.pop(*m_stateSet);
        EXPECT_EQ(m_device->getFrameCounters().totalIssued(), before.totalIssued()) << stack.name;
        EXPECT_EQ(m_device->getFrameCounters().totalFiltered(), before.totalFiltered()) << stack.name;
        EXPECT_EQ(GLState::read(), stack.expected(*m_stateSet, -1)) << stack.name;
        // The stack is empty now, so a fourth pop is an error.
        EXPECT_ASSERTION(stack.pop(*m_stateSet), stack.emptyAssertion);
    }
}

TEST_F(StateNodeTest, PushingTheSameRecordAgainCostsNoGLCall)
{
    m_stateSet->pushBlendState(blendRecord(1));
    // Counted after the first push, which may have to change GL. The second push and its pop both
    // end on an equal record, so the count has to stay where it is.
    const uint32_t issuedBefore = issued(CALL_STATE);
    m_stateSet->pushBlendState(blendRecord(1));
    m_stateSet->popBlendState();
    EXPECT_EQ(issued(CALL_STATE), issuedBefore);
}

TEST_F(StateNodeTest, ProgramNodesPushTheirProgramOrTheAlternateInShadowPasses)
{
    RefPtr<Program> lit = colourProgram("test/lit");
    RefPtr<Program> shadow = colourProgram("test/shadow");
    RefPtr<Program> plain = colourProgram("test/plain");
    // A program as second argument is the alternate; a bool, as in the next line, switches program
    // point size instead and leaves the node without an alternate.
    ProgramNode withAlternate(lit, shadow);
    ProgramNode withoutAlternate(plain, false);

    for (bool alternates : {false, true}) {
        m_stateSet->reset();
        // Set before the pushes, since the push is where a node picks its program. With alternates
        // on, the bound programs run shadow, plain, shadow; with them off, lit, plain, lit.
        m_stateSet->setUseAlternatePrograms(alternates);
        withAlternate.pushState(*m_stateSet);
        EXPECT_EQ(m_device->getProgram(), alternates ? shadow : lit);
        EXPECT_EQ(m_stateSet->getProgram(), (alternates ? shadow : lit).get());
        withoutAlternate.pushState(*m_stateSet);
        EXPECT_EQ(m_device->getProgram(), plain) << "no alternate: the normal program";
        withoutAlternate.popState(*m_stateSet);
        EXPECT_EQ(m_device->getProgram(), alternates ? shadow : lit) << "the outer program is bound again";
        withAlternate.popState(*m_stateSet);
        // The program stack has no default at the bottom, so it empties to 0 where the record
        // stacks come back to 1.
        EXPECT_EQ(m_stateSet->getProgramDepth(), 0u);
    }
}

TEST_F(StateNodeTest, ProgramPointSizeHoldsOnlyWhileItsNodeIsPushed)
{
    ProgramNode sprites(colourProgram(), true);
    ProgramNode solid(colourProgram(), false);
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    sprites.pushState(*m_stateSet);
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    // The inner node asks for no point size. Once it is popped, the setting of the outer node must
    // be in force again, not merely its program.
    solid.pushState(*m_stateSet);
    solid.popState(*m_stateSet);
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    sprites.popState(*m_stateSet);
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
}

TEST_F(StateNodeTest, SamplerSetNodeHandsTheOuterSetBackOnPop)
{
    // A 1 x 1 texture is enough: the test compares which set is current and never samples it.
    auto samplerSet = [](int unit) {
        RefPtr<Texture2D> texture = new Texture2D;
        EXPECT_TRUE(texture->create(1, 1, PF_RGBA8));
        RefPtr<SamplerSet> set = new SamplerSet;
        set->addSampler(texture, unit);
        return set;
    };
    RefPtr<SamplerSet> outer = samplerSet(0);
    RefPtr<SamplerSet> inner = samplerSet(1);
    SamplerSetNode outerNode(outer);
    SamplerSetNode innerNode(inner);
    outerNode.pushState(*m_stateSet);
    innerNode.pushState(*m_stateSet);
    EXPECT_EQ(m_device->getSamplerSet(), inner);
    innerNode.popState(*m_stateSet);
    EXPECT_EQ(m_device->getSamplerSet(), outer);
    outerNode.popState(*m_stateSet);
    EXPECT_EQ(m_stateSet->getSamplerSetDepth(), 0u);
}

struct BoundRange
{
    // GL reports no negative value for these, so a field still at -1 means its query wrote
    // nothing.
    GLint buffer = -1;
    GLint64 start = -1;
    GLint64 size = -1;
};

BoundRange boundRange(GLuint bindingPoint)
{
    BoundRange range;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, bindingPoint, &range.buffer);
    // Start and size are byte counts that may exceed 32 bits, hence the 64-bit query.
    glGetInteger64i_v(GL_UNIFORM_BUFFER_START, bindingPoint, &range.start);
    glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, bindingPoint, &range.size);
    return range;
}

// Makes a buffer of four blocks with storage but no contents. Block size and count are set before
// allocate, which is passed only the usage and so must take the size from them.
RefPtr<UniformBuffer> uniformRing(int blockSize, int currentBlock)
{
    RefPtr<UniformBuffer> buffer = new UniformBuffer;
    buffer->setBlockSize(blockSize);
    buffer->setBlockCount(4);
    buffer->setCurrentBlock(currentBlock);
    EXPECT_TRUE(buffer->create());
    buffer->bind();
    buffer->allocate(BufferObject::USAGE_STREAM_DRAW);
    buffer->unbind();
    return buffer;
}

TEST_F(StateNodeTest, UniformBlockNodesBindTheCurrentBlockAndLeaveItBound)
{
    // Different block sizes and current blocks, so a node that bound the wrong buffer, block or
    // length would show.
    RefPtr<UniformBuffer> sky = uniformRing(64, 2);
    RefPtr<UniformBuffer> sea = uniformRing(32, 1);
    UniformBlockNode single(3, sky);
    single.pushState(*m_stateSet);
    BoundRange range = boundRange(3);
    EXPECT_EQ(GLuint(range.buffer), sky->getID());
    // The offset is asked of the buffer, not computed as 2 * 64 = 128: GL wants range starts at
    // multiples of an alignment the driver chooses, and 128 need not be one.
    EXPECT_EQ(range.start, sky->getBlockOffset(2));
    EXPECT_EQ(range.size, 64);
    single.popState(*m_stateSet);
    EXPECT_EQ(GLuint(boundRange(3).buffer), sky->getID()) << "a pop leaves the binding";

    // A node without blocks must touch no binding: point 4 is still empty and point 3 still holds
    // sky.
    MultipleUniformBlockNode none;
    none.pushState(*m_stateSet);
    EXPECT_EQ(boundRange(4).buffer, 0);
    EXPECT_EQ(GLuint(boundRange(3).buffer), sky->getID());

    MultipleUniformBlockNode both;
    both.addUniformBlock(sea, 4);
    // Point 3 still has sky from the single node, so this also shows a push replacing an older
    // binding.
    both.addUniformBlock(sea, 3);
    both.pushState(*m_stateSet);
    for (GLuint point : {3u, 4u}) {
        range = boundRange(point);
        EXPECT_EQ(GLuint(range.buffer), sea->getID()) << "point " << point;
        EXPECT_EQ(range.start, sea->getBlockOffset(1)) << "point " << point;
        EXPECT_EQ(range.size, 32) << "point " << point;
    }
    // Pops leave uniform blocks bound and the GL context is shared by the suite, so both points
    // are emptied by hand.
    glBindBufferBase(GL_UNIFORM_BUFFER, 3, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, 4, 0);

    // A null buffer passes the single node's constructor and is caught at the push, whereas
    // addUniformBlock refuses it at once, as the last line checks.
    UniformBlockNode missing(0, nullptr);
    EXPECT_ASSERTION(missing.pushState(*m_stateSet), "m_uniforms != 0");
    // No block size was ever set on this buffer, which the push must catch before binding a range;
    // the multiple node is held to the same rule.
    UniformBlockNode unsized(0, new UniformBuffer);
    EXPECT_ASSERTION(unsized.pushState(*m_stateSet), "blockSize > 0");
    MultipleUniformBlockNode unsizedPair;
    unsizedPair.addUniformBlock(new UniformBuffer, 0);
    EXPECT_ASSERTION(unsizedPair.pushState(*m_stateSet), "blockSize > 0");
    EXPECT_ASSERTION(none.addUniformBlock(nullptr, 0), "uniforms != 0");
}

} // namespace
