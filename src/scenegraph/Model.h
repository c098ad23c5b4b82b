#pragma once

#include "rend/Mesh.h"
#include "core/RefPtr.h"
#include "scenegraph/State.h"

// Makes a mesh's buffers current for its subtree, where one SubModel per index bin draws.
// The vertex inputs are matched against the current program: a program node must be above.
class Model : public State
{
public:
    explicit Model(const RefPtr<Mesh>& mesh) : m_mesh(mesh) {}

    void pushState(StateSet& stateSet) override;
    // The buffers stay current until something else replaces them.
    void popState(StateSet&) override {}

    const RefPtr<Mesh>& getMesh() const { return m_mesh; }

private:
    RefPtr<Mesh> m_mesh;
};
