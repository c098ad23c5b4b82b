#pragma once

#include "core/RefPtr.h"
#include "scenegraph/Node.h"

// The tree edits scenes are built with. Every link change keeps the counts right; null
// arguments are broken invariants.
class NodeConnector
{
public:
    // After `node`, or at the end of its sibling chain; siblings `newSibling` already has come along.
    static void insertSibling(RefPtr<Node>& node, RefPtr<Node>& newSibling, bool atEnd);
    // Between `node` and its children: they move below the deepest first child of `child`.
    static void insertChild(RefPtr<Node>& node, RefPtr<Node>& child);
    // As the last child of `parent` (atEnd) or as its second child.
    static void insertChildSibling(RefPtr<Node>& parent, RefPtr<Node>& node, bool atEnd);
    // Wraps `child` in `newChild`, which must be loose; `child` keeps its place in the parent's list.
    static bool relinkChildNode(RefPtr<Node>& child, RefPtr<Node>& newChild);

    // Takes apart `first`, its siblings and everything below them, children before parents, and
    // drops `first`. Parent links go too, so nothing below keeps a counted cycle alive.
    static void releaseTree(RefPtr<Node>& first);
};
