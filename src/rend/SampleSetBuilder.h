#pragma once

#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/SamplerSet.h"

#include <string_view>

// Builds sampler sets for one program at a time: setProgram, then per set newSamplerSet,
// one mapSampler per sampler name, getSamplerSet.
class SampleSetBuilder
{
public:
    // Drops the set under construction.
    void setProgram(const RefPtr<Program>& program);
    void newSamplerSet();
    // Appends the texture under the unit the program gave the sampler `name`. False
    // without a program or a set; false with a log line when the program lacks the name.
    bool mapSampler(std::string_view name, const RefPtr<Texture>& tex);
    // Null until newSamplerSet; the builder keeps its own reference until the next one.
    RefPtr<SamplerSet> getSamplerSet() const { return m_set; }

private:
    RefPtr<Program> m_program;
    RefPtr<SamplerSet> m_set;
};
