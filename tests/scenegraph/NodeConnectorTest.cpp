#include "TreeProbe.h"

#include "rend/ExpectAssertion.h"
#include "scenegraph/LookAtCamera.h"
#include "scenegraph/NodeConnector.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A parent "p" with the named children, plus loose nodes; all kept in one list for the count check.
struct Tree
{
    std::map<std::string, RefPtr<Node>> byName;
    std::vector<RefPtr<Node>> all;
    int destroyed = 0;

    // Its nodes count into `destroyed`: the tree stays where it was made.
    explicit Tree(std::initializer_list<const char*> children)
    {
        add("p");
        for (const char* c : children)
            NodeConnector::insertChildSibling(byName.at("p"), add(c), true);
    }
    Tree(const Tree&) = delete;
    // A tree dropped by its root alone would keep itself alive through its parent links.
    ~Tree()
    {
        if (!byName.empty())
            release();
    }

    RefPtr<Node>& add(const std::string& name)
    {
        RefPtr<Node> n = new CountedGroup(name, &destroyed);
        all.push_back(n);
        return byName[name] = n;
    }
    RefPtr<Node>& operator[](const std::string& name) { return byName.at(name); }
    // The list and the name map each hold every node once.
    ::testing::AssertionResult countsConsistent() const { return countsMatchLinks(all, 1); }

    // Drops every reference the test holds and takes the tree apart; returns how many were freed.
    int release()
    {
        RefPtr<Node> root = byName.at("p");
        byName.clear();
        all.clear();
        NodeConnector::releaseTree(root);
        return destroyed;
    }
};

struct InsertCase
{
    std::initializer_list<const char*> children;
    bool atEnd;
    const char* expected;
};

TEST(NodeConnectorTest, InsertChildSiblingAppendsOrInsertsSecond)
{
    const InsertCase cases[] = {
        {{}, true, "p[n]"},
        {{}, false, "p[n]"},
        {{"a"}, true, "p[a n]"},
        {{"a", "b"}, true, "p[a b n]"},
        {{"a", "b"}, false, "p[a n b]"},
        {{"a", "b", "c"}, false, "p[a n b c]"},
    };
    for (const InsertCase& c : cases) {
        Tree t(c.children);
        NodeConnector::insertChildSibling(t["p"], t.add("n"), c.atEnd);
        EXPECT_EQ(shape(t["p"].get()), c.expected);
        EXPECT_EQ(t["n"]->getParent(), t["p"]);
        EXPECT_TRUE(t.countsConsistent()) << c.expected;
        const size_t count = t.all.size();
        EXPECT_EQ(size_t(t.release()), count) << c.expected;
    }
}

TEST(NodeConnectorTest, InsertChildPushesTheOldChildrenBelowTheNewNode)
{
    Tree t({"a", "b"});
    NodeConnector::insertChild(t["p"], t.add("s"));
    EXPECT_EQ(shape(t["p"].get()), "p[s[a b]]");
    EXPECT_EQ(t["s"]->getParent(), t["p"]);
    EXPECT_EQ(t["a"]->getParent(), t["s"]);
    // Only the first of the old children is re-parented.
    EXPECT_EQ(t["b"]->getParent(), t["p"]);
    EXPECT_TRUE(t.countsConsistent());
    EXPECT_EQ(t.release(), 4);
}

TEST(NodeConnectorTest, InsertChildHangsTheOldChildrenBelowTheDeepestFirstChild)
{
    Tree t({"a"});
    t.add("s");
    t.add("d");
    t.add("e");
    NodeConnector::insertChild(t["s"], t["d"]);
    NodeConnector::insertChildSibling(t["s"], t["e"], true);
    NodeConnector::insertChild(t["p"], t["s"]);
    EXPECT_EQ(shape(t["p"].get()), "p[s[d[a] e]]");
    EXPECT_EQ(t["a"]->getParent(), t["d"]);
    EXPECT_TRUE(t.countsConsistent());
    EXPECT_EQ(t.release(), 5);
}

TEST(NodeConnectorTest, InsertSiblingCarriesTheNewSiblingsOwnChain)
{
    // After "a" (in the middle) or at the end; the new node's followers "m" come along.
    const struct
    {
        bool atEnd;
        const char* expected;
    } cases[] = {{false, "p[a n m b]"}, {true, "p[a b n m]"}};
    for (const auto& c : cases) {
        Tree t({"a", "b"});
        t.add("n");
        t.add("m");
        NodeConnector::insertSibling(t["n"], t["m"], true);
        NodeConnector::insertSibling(t["a"], t["n"], c.atEnd);
        EXPECT_EQ(shape(t["p"].get()), c.expected);
        EXPECT_EQ(t["n"]->getParent(), t["p"]);
        if (!c.atEnd) {
            // The carried chain is re-parented when inserted in place.
            EXPECT_EQ(t["m"]->getParent(), t["p"]);
        }
        EXPECT_TRUE(t.countsConsistent()) << c.expected;
        EXPECT_EQ(t.release(), 5) << c.expected;
    }
}

TEST(NodeConnectorTest, RelinkWrapsAChildInPlace)
{
    const struct
    {
        const char* child;
        const char* expected;
    } cases[] = {
        {"first", "p[w[first] second third]"},
        {"second", "p[first w[second] third]"},
        {"third", "p[first second w[third]]"},
    };
    for (const auto& c : cases) {
        Tree t({"first", "second", "third"});
        EXPECT_TRUE(NodeConnector::relinkChildNode(t[c.child], t.add("w")));
        EXPECT_EQ(shape(t["p"].get()), c.expected);
        EXPECT_EQ(t["w"]->getParent(), t["p"]);
        EXPECT_EQ(t[c.child]->getParent(), t["w"]);
        EXPECT_FALSE(t[c.child]->getSibling());
        EXPECT_TRUE(t.countsConsistent()) << c.expected;
        EXPECT_EQ(t.release(), 5) << c.expected;
    }
}

TEST(NodeConnectorTest, RelinkThroughTheParentsOwnLinkStillHoldsTheChild)
{
    Tree t({"a", "b"});
    // The argument is the very link that the edit rewrites.
    NodeConnector::relinkChildNode(const_cast<RefPtr<Node>&>(t["p"]->getChild()), t.add("w"));
    EXPECT_EQ(shape(t["p"].get()), "p[w[a] b]");
    EXPECT_TRUE(t.countsConsistent());
}

TEST(NodeConnectorTest, RelinkOfANodeNotInItsParentsListChangesNothing)
{
    Tree t({"a", "b"});
    // Pushing x and c above "a" leaves b naming p as parent although p's list now holds only x.
    t.add("x");
    NodeConnector::insertChild(t["x"], t.add("c"));
    NodeConnector::insertChild(t["p"], t["x"]);
    EXPECT_EQ(shape(t["p"].get()), "p[x[c[a b]]]");
    EXPECT_TRUE(NodeConnector::relinkChildNode(t["b"], t.add("w")));
    EXPECT_EQ(shape(t["p"].get()), "p[x[c[a b]]]");
    EXPECT_FALSE(t["w"]->getParent() || t["w"]->getChild() || t["w"]->getSibling());
    EXPECT_TRUE(t.countsConsistent());
}

TEST(NodeConnectorTest, MisuseStopsAtTheNamedAssertion)
{
    Tree t({"a", "b"});
    RefPtr<Node> none;
    RefPtr<Node> loose = new Group();
    EXPECT_ASSERTION(NodeConnector::insertSibling(none, loose, true), "node != 0");
    EXPECT_ASSERTION(NodeConnector::insertSibling(t["a"], none, true), "newSibling != 0");
    EXPECT_ASSERTION(NodeConnector::insertChild(none, loose), "node != 0");
    EXPECT_ASSERTION(NodeConnector::insertChild(t["p"], none), "child != 0");
    EXPECT_ASSERTION(NodeConnector::insertChildSibling(none, loose, true), "parent != 0");
    EXPECT_ASSERTION(NodeConnector::insertChildSibling(t["p"], none, true), "node != 0");
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(none, loose), "child != 0");
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(t["a"], none), "newChild != 0");
    // A wrapper must be loose: no parent, no sibling, no child.
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(t["a"], t["b"]), "!newChild->getParent()");
    RefPtr<Node> withSibling = new Group();
    RefPtr<Node> follower = new Group();
    NodeConnector::insertSibling(withSibling, follower, true);
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(t["a"], withSibling), "!newChild->getSibling()");
    RefPtr<Node> withChild = new Group();
    RefPtr<Node> grandChild = new Group();
    NodeConnector::insertChild(withChild, grandChild);
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(t["a"], withChild), "!newChild->getChild()");
    EXPECT_ASSERTION(NodeConnector::relinkChildNode(t["p"], loose), "parent != 0");
    NodeConnector::releaseTree(withSibling);
    NodeConnector::releaseTree(withChild);
}

TEST(NodeConnectorTest, ReleasingABuiltTreeFreesEveryNode)
{
    Tree t({"a", "b", "c"});
    for (const char* name : {"d", "e", "f", "g"})
        t.add(name);
    NodeConnector::insertChild(t["a"], t["d"]);
    NodeConnector::relinkChildNode(t["b"], t["f"]);
    NodeConnector::insertChild(t["p"], t["e"]);
    NodeConnector::insertChildSibling(t["d"], t["g"], false);
    EXPECT_EQ(shape(t["p"].get()), "p[e[a[d[g]] f[b] c]]");
    EXPECT_TRUE(t.countsConsistent());
    EXPECT_EQ(t.release(), 8);
}

// A look-at camera aimed at a node below itself: the target counts the camera through its
// parent links and the camera counts the target. Taking the tree apart must still free both.
TEST(NodeConnectorTest, ReleasingACameraAimedBelowItselfFreesBoth)
{
    int destroyed = 0;
    struct CountedCamera : LookAtCamera
    {
        int* destroyed;
        CountedCamera(int* d) : LookAtCamera(45.f, 1.f, 100.f), destroyed(d) {}
        ~CountedCamera() override { ++*destroyed; }
    };
    RefPtr<Node> root = new CountedGroup("root", &destroyed);
    RefPtr<Node> camera = new CountedCamera(&destroyed);
    RefPtr<Node> arm = new CountedGroup("arm", &destroyed);
    RefPtr<Node> target = new CountedGroup("target", &destroyed);
    NodeConnector::insertChild(root, camera);
    NodeConnector::insertChild(camera, arm);
    NodeConnector::insertChild(arm, target);
    static_cast<LookAtCamera*>(camera.get())->setTarget(target);
    camera = nullptr;
    arm = nullptr;
    target = nullptr;
    NodeConnector::releaseTree(root);
    EXPECT_FALSE(root);
    EXPECT_EQ(destroyed, 4);
}

TEST(NodeConnectorTest, ReleasingALongSiblingListDoesNotRecursePerNode)
{
    int destroyed = 0;
    RefPtr<Node> root = new CountedGroup("root", &destroyed);
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        RefPtr<Node> n = new CountedGroup("", &destroyed);
        NodeConnector::insertChildSibling(root, n, false);
    }
    NodeConnector::releaseTree(root);
    EXPECT_EQ(destroyed, count + 1);
}

} // namespace
