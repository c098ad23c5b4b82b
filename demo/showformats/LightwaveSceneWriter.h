#pragma once

#include "showformats/LightwaveItem.h"

#include <ostream>
#include <string>
#include <vector>

// Writes items as a scene file that LightwaveSceneLoader reads back to the same items, for our
// data tools. Key times go out in seconds at the given tempo. An item the format cannot carry
// (a name the loader would read differently, a reference beyond 16 bits): one log line, false.
class LightwaveSceneWriter
{
public:
    static bool write(std::ostream& out, const std::vector<LightwaveItem>& items, float tempo);
    static bool save(const std::string& path, const std::vector<LightwaveItem>& items, float tempo);
};
