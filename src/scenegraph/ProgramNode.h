#pragma once

#include "rend/Program.h"
#include "core/RefPtr.h"
#include "scenegraph/State.h"

// Makes a program current for its subtree. An alternate program (the shadow-pass variant)
// replaces it while the state set asks for alternates.
class ProgramNode : public State
{
public:
    // `pointSize`: the program sets gl_PointSize itself while it is current.
    ProgramNode(const RefPtr<Program>& program, bool pointSize);
    ProgramNode(const RefPtr<Program>& program, const RefPtr<Program>& alternateProgram);

    void pushState(StateSet& stateSet) override;
    void popState(StateSet& stateSet) override;

    const RefPtr<Program>& getProgram() const { return m_program; }
    const RefPtr<Program>& getAlternateProgram() const { return m_alternateProgram; }

private:
    RefPtr<Program> m_program;
    RefPtr<Program> m_alternateProgram;
    bool m_pointSize = false;
};
