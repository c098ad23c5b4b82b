#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes one step of the update into a shared journal.
class JournalController : public Controller
{
public:
    JournalController(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name))
    {
    }
    void update(Node& node, float time) override
    {
        m_journal.push_back(m_name + "@" + std::to_string(int(time)));
        node.setPosition(Vec3(float(m_journal.size()), 0.f, 0.f));
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

// Adds one more controller to its node the first time it runs.
class SpawningController : public Controller
{
public:
    SpawningController(std::vector<std::string>& journal) : m_journal(journal) {}
    void update(Node& node, float) override
    {
        m_journal.push_back("spawner");
        if (!m_spawned) {
            m_spawned = true;
            node.addController(new JournalController(m_journal, "spawned"));
        }
    }

private:
    std::vector<std::string>& m_journal;
    bool m_spawned = false;
};

class JournalNode : public Group
{
public:
    explicit JournalNode(std::vector<std::string>& journal) : m_journal(journal) {}
    void onUpdate(float) override { m_journal.push_back("onUpdate"); }
    void onPostUpdate(float) override
    {
        // Both matrices are this update's when the hook runs.
        m_journal.push_back("onPostUpdate local.x=" + std::to_string(int(getLocalMatrix().m[3])) +
                            " world.x=" + std::to_string(int(getWorldMatrix().m[3])));
    }

private:
    std::vector<std::string>& m_journal;
};

TEST(NodeTest, UpdateRunsHookControllersLocalWorldPostHookInThatOrder)
{
    std::vector<std::string> journal;
    RefPtr<Node> node = new JournalNode(journal);
    node->setFlags(Transform::T_TRANSLATION);
    node->addController(new JournalController(journal, "first"));
    node->addController(new JournalController(journal, "second"));
    node->update(7.f);
    // The second controller wrote position.x = 3 (journal length), the last write wins.
    const std::vector<std::string> expected = {"onUpdate", "first@7", "second@7", "onPostUpdate local.x=3 world.x=3"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(node->getWorldMatrix().m[3], 3.f);
    EXPECT_EQ(node->getWorldPosition(), Vec3(3.f, 0.f, 0.f));
}

TEST(NodeTest, ControllerAddedDuringUpdateRunsInTheSameUpdate)
{
    std::vector<std::string> journal;
    RefPtr<Node> node = new Group();
    node->addController(new SpawningController(journal));
    node->update(1.f);
    node->update(2.f);
    const std::vector<std::string> expected = {"spawner", "spawned@1", "spawner", "spawned@2"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(node->getControllerCount(), 2);
}

TEST(NodeTest, AddingTheSameControllerTwiceKeepsOneEntry)
{
    std::vector<std::string> journal;
    RefPtr<Controller> controller = new JournalController(journal, "c");
    RefPtr<Node> a = new Group();
    RefPtr<Node> b = new Group();
    EXPECT_TRUE(a->addController(controller));
    EXPECT_FALSE(a->addController(controller));
    EXPECT_EQ(a->getControllerCount(), 1);
    // The same controller may drive another node.
    EXPECT_TRUE(b->addController(controller));
    EXPECT_EQ(controller->referenceCount(), 3);
    a->update(0.f);
    EXPECT_EQ(journal.size(), 1u);
}

} // namespace
