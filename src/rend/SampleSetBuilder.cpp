/*
 * Turns sampler names into texture units while a set is being built, so the finished set carries
 * units that hold for the current program.
 */
#include "rend/SampleSetBuilder.h"

#include "core/Assert.h"
#include "core/Log.h"

#include <string>

void SampleSetBuilder::setProgram(const RefPtr<Program>& program)
{
    m_program = program;
    // Units already stored came from the previous program and may differ in the new one.
    m_set = nullptr;
}

void SampleSetBuilder::newSamplerSet()
{
    // A new object rather than a cleared one, because a caller may still hold the previous set.
    m_set = new SamplerSet;
}

bool SampleSetBuilder::mapSampler(std::string_view name, const RefPtr<Texture>& tex)
{
    ASSERT(tex != 0, "map a sampler to a texture that exists");
    if (!m_program || !m_set)
        return false;
    if (!m_program->haveSampler(name)) {
        Log::instance().writeFormatted("\t%s: missing texture sampler %s", m_program->getName().c_str(),
                                       std::string(name).c_str());
        return false;
    }
    m_set->addSampler(tex, m_program->getSampler(name).unit);
    return true;
}
