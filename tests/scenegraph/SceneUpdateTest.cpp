/*
 * Checks the parts of the scene graph that need no device: the order and time of update callbacks,
 * the release of a whole tree, and the state a new StateSet starts in. The scene tests share
 * JournalTree, whose nodes write to one journal and one destruction counter owned by the tree
 * object, so that object has to outlive its nodes.
 */
#include "TreeProbe.h"

#include "rend/ExpectAssertion.h"
#include "scenegraph/LookAtCamera.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/Scene.h"

#include <gtest/gtest.h>

namespace {

class JournalGroup : public CountedGroup
{
public:
    JournalGroup(const std::string& name, std::vector<std::string>& journal, int* destroyed)
        : CountedGroup(name, destroyed), m_journal(journal)
    {
    }
    // std::to_string writes six decimals, so 10.5 gives "10.500000" and the first four characters
    // are "10.5". A time of 100.5 would be cut to "100.".
    void onUpdate(float time) override { m_journal.push_back(getName() + "@" + std::to_string(time).substr(0, 4)); }

private:
    std::vector<std::string>& m_journal;
};

// root[a[a1 a2[a21]] b c[c1]] with a hidden, c masked; every node of it counts its destruction.
struct JournalTree
{
    // The journal and the counter are declared before root so that they are destroyed after it:
    // nodes released with root still point at both.
    std::vector<std::string> journal;
    int destroyed = 0;
    RefPtr<Node> root;

    JournalTree()
    {
        root = make("root");
        RefPtr<Node> a = add(root, "a");
        add(a, "a1");
        add(add(a, "a2"), "a21");
        add(root, "b");
        RefPtr<Node> c = add(root, "c");
        add(c, "c1");
        // One disabled node and one masked node, each with children, let the update test show that
        // neither setting stops an update.
        a->setEnabled(false);
        c->setMask(8);
    }
    // A copy's nodes would go on writing to the journal and counter of the original.
    JournalTree(const JournalTree&) = delete;
    RefPtr<Node> make(const std::string& name) { return new JournalGroup(name, journal, &destroyed); }
    RefPtr<Node> add(RefPtr<Node> parent, const std::string& name)
    {
        RefPtr<Node> n = make(name);
        NodeConnector::insertChildSibling(parent, n, true);
        return n;
    }
};

TEST(SceneUpdateTest, UpdateVisitsParentsFirstWithTheSceneTimeHiddenNodesIncluded)
{
    JournalTree tree;
    RefPtr<Scene> scene = new Scene;
    scene->setRoot(tree.root);
    scene->setTime(10.5f);
    scene->update(scene->getRoot());
    // Depth first, siblings in insertion order: all of a's subtree comes before b.
    const std::vector<std::string> expected = {"root@10.5", "a@10.5", "a1@10.5", "a2@10.5",
                                               "a21@10.5",  "b@10.5", "c@10.5",  "c1@10.5"};
    EXPECT_EQ(tree.journal, expected);
}

TEST(SceneUpdateTest, ReleasedSceneFreesEveryNode)
{
    JournalTree tree;
    // Aim a look-at camera at a node below itself: the counts then run in a circle.
    RefPtr<Node> target = tree.make("target");
    struct CountedCamera : LookAtCamera
    {
        int* destroyed;
        CountedCamera(int* d, const RefPtr<Node>& t) : LookAtCamera(45.f, 1.f, 100.f, t), destroyed(d) {}
        ~CountedCamera() override { ++*destroyed; }
    };
    RefPtr<Node> camera = new CountedCamera(&tree.destroyed, target);
    NodeConnector::insertChildSibling(tree.root, camera, false);
    NodeConnector::insertChild(camera, target);
    RefPtr<Node> wrapper = tree.make("wrapper");
    NodeConnector::relinkChildNode(camera, wrapper);
    // These locals would keep their nodes alive past the scene and make the count fall short; the
    // same goes for tree.root below.
    camera = nullptr;
    target = nullptr;
    wrapper = nullptr;

    RefPtr<Scene> scene = new Scene;
    scene->setRoot(tree.root);
    tree.root = nullptr;
    scene->update(scene->getRoot());
    scene = nullptr;
    // Eight nodes from JournalTree plus target, camera and wrapper.
    EXPECT_EQ(tree.destroyed, 11);
}

TEST(SceneUpdateTest, PushOnAStateSetThatWasNeverResetStops)
{
    // Without a reset the stacks lack even their default record, and a push insists on finding one
    // there.
    RefPtr<StateSet> stateSet = new StateSet;
    EXPECT_ASSERTION(stateSet->pushBlendState(BlendState()), "!m_blendStates.empty()");
    EXPECT_ASSERTION(stateSet->pushDepthStencilState(DepthStencilState()), "!m_depthStencilStates.empty()");
    EXPECT_ASSERTION(stateSet->pushRasterizerState(RasterizerState()), "!m_rasterizerStates.empty()");
}

TEST(SceneUpdateTest, StateSetDefaultsAreTheDeviceResetWithDepthTestingOn)
{
    StateSet stateSet;
    EXPECT_TRUE(stateSet.getDefaultBlendState() == BlendState());
    EXPECT_TRUE(stateSet.getDefaultRasterizerState() == RasterizerState());
    // Only the fields set here are spelled out; the others must equal a default-constructed
    // record.
    DepthStencilState expected;
    expected.depthEnable = true;
    expected.depthFunc = CMP_LEQUAL;
    EXPECT_TRUE(stateSet.getDefaultDepthStencilState() == expected);
    EXPECT_FALSE(stateSet.getUseAlternatePrograms());
}

} // namespace
