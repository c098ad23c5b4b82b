#pragma once

#include "scenegraph/Group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A group that counts its destructions, so a test can see that a released tree freed every node.
class CountedGroup : public Group
{
public:
    explicit CountedGroup(const std::string& name, int* destroyed = nullptr) : m_destroyed(destroyed) { setName(name); }
    ~CountedGroup() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// The tree below `first` written as "a[b c[d]] e": children in brackets, siblings in order.
inline std::string shape(const Node* first)
{
    std::string text;
    for (const Node* n = first; n; n = n->getSibling().get()) {
        if (!text.empty())
            text += " ";
        text += n->getName();
        if (n->getChild())
            text += "[" + shape(n->getChild().get()) + "]";
    }
    return text;
}

// Every node's reference count equals the links that point at it (child, sibling and parent
// links of the listed nodes), the reference the list itself holds and `heldElsewhere`.
inline ::testing::AssertionResult countsMatchLinks(const std::vector<RefPtr<Node>>& nodes, int heldElsewhere = 0)
{
    for (const RefPtr<Node>& n : nodes) {
        int expected = 1 + heldElsewhere;
        for (const RefPtr<Node>& m : nodes)
            expected += (m->getChild() == n) + (m->getSibling() == n) + (m->getParent() == n);
        if (n->referenceCount() != expected)
            return ::testing::AssertionFailure() << n->getName() << " has " << n->referenceCount()
                                                 << " references, its links and holders make " << expected;
    }
    return ::testing::AssertionSuccess();
}
