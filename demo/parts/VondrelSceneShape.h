#pragma once

#include "showformats/LightwaveItem.h"

#include <string>
#include <vector>

// What the closing part reads from its scene file, by item position: seven large islands,
// eight small ones turning about their pivots, the beagle's placement and its turn, and the
// four cameras at the end (the last one also sees the shadow casters).
class VondrelSceneShape
{
public:
    static constexpr int LARGE_ISLANDS = 7;
    static constexpr int SMALL_ISLANDS = 8;
    static constexpr int FIRST_SMALL_ISLAND = LARGE_ISLANDS;
    static constexpr int BEAGLE = FIRST_SMALL_ISLAND + SMALL_ISLANDS;
    static constexpr int BEAGLE_TURN = BEAGLE + 1;
    static constexpr int FIXED_ITEMS = BEAGLE_TURN + 1;
    static constexpr int CAMERAS = 4;

    // True when `items` hold every item in its role with the channels the part plays: the
    // islands' position and rotation, all nine of the beagle, the turn's rotation, the cameras'
    // position and rotation; the last four are camera items and none of the fixed roles is one.
    // Otherwise false with one log line naming `fileName` and the first item that breaks it.
    static bool check(const std::vector<LightwaveItem>& items, const std::string& fileName);
    // Index of the first camera item.
    static int firstCamera(const std::vector<LightwaveItem>& items) { return static_cast<int>(items.size()) - CAMERAS; }
};
