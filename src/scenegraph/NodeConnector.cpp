#include "scenegraph/NodeConnector.h"

#include "core/Assert.h"

void NodeConnector::insertSibling(RefPtr<Node>& node, RefPtr<Node>& newSibling, bool atEnd)
{
    ASSERT(node != 0, "insert beside a node that exists");
    ASSERT(newSibling != 0, "pass the node to insert");
    RefPtr<Node> old = node->m_sibling;
    if (atEnd && old) {
        Node* last = old.get();
        while (last->m_sibling)
            last = last->m_sibling.get();
        last->m_sibling = newSibling;
        newSibling->m_parent = node->m_parent;
        return;
    }
    node->m_sibling = newSibling;
    newSibling->m_parent = node->m_parent;
    Node* last = newSibling.get();
    while (last->m_sibling) {
        last = last->m_sibling.get();
        last->m_parent = node->m_parent;
    }
    last->m_sibling = old;
}

void NodeConnector::insertChild(RefPtr<Node>& node, RefPtr<Node>& child)
{
    ASSERT(node != 0, "insert under a node that exists");
    ASSERT(child != 0, "pass the node to insert");
    RefPtr<Node> old = node->m_child;
    node->m_child = child;
    child->m_parent = node;
    if (!old)
        return;
    Node* deepest = child.get();
    while (deepest->m_child)
        deepest = deepest->m_child.get();
    deepest->m_child = old;
    old->m_parent = deepest;
}

void NodeConnector::insertChildSibling(RefPtr<Node>& parent, RefPtr<Node>& node, bool atEnd)
{
    ASSERT(parent != 0, "insert under a node that exists");
    ASSERT(node != 0, "pass the node to insert");
    if (parent->m_child)
        insertSibling(parent->m_child, node, atEnd);
    else
        insertChild(parent, node);
}

bool NodeConnector::relinkChildNode(RefPtr<Node>& child, RefPtr<Node>& newChild)
{
    ASSERT(child != 0, "pass the child to replace");
    ASSERT(newChild != 0, "pass the node that takes its place");
    ASSERT(!newChild->getParent(), "the new child must be a fresh node, not in a tree yet");
    ASSERT(!newChild->getSibling(), "the new child must be a fresh node, not in a tree yet");
    ASSERT(!newChild->getChild(), "the new child must be a fresh node, not in a tree yet");
    RefPtr<Node> parent = child->m_parent;
    ASSERT(parent != 0, "only a child in a tree can be replaced");

    Node* previous = nullptr;
    Node* current = parent->m_child.get();
    while (current && current != child.get()) {
        previous = current;
        current = current->m_sibling.get();
    }
    if (!current)
        return true;

    // Hold `child` while the links that count it are rewritten.
    RefPtr<Node> held = child;
    held->m_parent = newChild;
    newChild->m_sibling = held->m_sibling;
    held->m_sibling = nullptr;
    newChild->m_parent = parent;
    newChild->m_child = held;
    if (previous)
        previous->m_sibling = newChild;
    else
        parent->m_child = newChild;
    return true;
}

void NodeConnector::releaseTree(RefPtr<Node>& first)
{
    // Siblings iteratively, children recursively: the depth is the tree's, not the list's.
    RefPtr<Node> node = std::move(first);
    while (node) {
        releaseTree(node->m_child);
        node->m_parent = nullptr;
        RefPtr<Node> next = std::move(node->m_sibling);
        node = std::move(next);
    }
}
