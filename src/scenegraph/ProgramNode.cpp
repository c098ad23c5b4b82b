#include "scenegraph/ProgramNode.h"

#include "rend/Device.h"
#include "scenegraph/StateSet.h"

ProgramNode::ProgramNode(const RefPtr<Program>& program, bool pointSize) : m_program(program), m_pointSize(pointSize) {}

ProgramNode::ProgramNode(const RefPtr<Program>& program, const RefPtr<Program>& alternateProgram)
    : m_program(program), m_alternateProgram(alternateProgram)
{
}

void ProgramNode::pushState(StateSet& stateSet)
{
    if (m_pointSize)
        stateSet.getDevice()->setProgramPointSize(true);
    if (stateSet.getUseAlternatePrograms() && m_alternateProgram)
        stateSet.pushProgram(m_alternateProgram);
    else
        stateSet.pushProgram(m_program);
}

void ProgramNode::popState(StateSet& stateSet)
{
    stateSet.popProgram();
    if (m_pointSize)
        stateSet.getDevice()->setProgramPointSize(false);
}
