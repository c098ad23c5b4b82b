#pragma once

#include "showformats/AtmosphereRecord.h"
#include "showformats/WaterRecord.h"
#include "math/Envelope.h"
#include "showformats/CompositeRecord.h"
#include "core/RefPtr.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A part's parameters as a person writes them: records by name, envelopes by number.
struct ParamSource
{
    std::optional<CompositeRecord> composite;
    std::optional<AtmosphereRecord> atmosphere;
    std::optional<WaterRecord> water;
    std::map<int, RefPtr<Envelope>> envelopes;
};

// Parses the readable source; false with "file:line: message" in `error`.
bool parseParamSource(const std::string& text, const std::string& fileName, ParamSource& source, std::string& error);

// The record order of one part's file: 'C' composite, 'A' atmosphere, 'W' water, or an
// envelope number.
struct PartLayout
{
    std::string part;
    std::vector<std::string> order; // "C", "A", "W", or "E<n>"
};
const std::vector<PartLayout>& partLayouts();

// Writes the part's binary file in its order; false with a message when something is missing.
bool writeParamFile(const ParamSource& source, const PartLayout& layout, const std::string& path, std::string& error);
