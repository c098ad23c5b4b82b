#pragma once

#include "showformats/LightwaveItem.h"

#include <string>
#include <vector>

// What the charge-and-blast part's two scene files must hold before it builds from them; the
// part and the data check ask the same questions.
class ChargeAndBlastSceneShape
{
public:
    static constexpr int PIECES = 34;
    static constexpr int JOINTS = 128;

    // The machine of items 0 to 33 (four legs, linked in item order), exactly one of them
    // animating its scale without turning (the laser's piece) and hanging under another piece
    // (its aim), "Pipe" items with position channels, a "Blobs" item with them, and four
    // untargeted cameras last. Empty when the items can make the part. `binCount` is that of
    // the machine's mesh (below 0: layers unchecked).
    static std::string sceneFault(const std::vector<LightwaveItem>& items, int binCount);
    // The joint rig: items 0 to 127 are object layers with a layer in 1..binCount, position
    // and rotation channels, and parents among themselves without cycles.
    static std::string jointsFault(const std::vector<LightwaveItem>& items, int binCount);

    // The piece that fires the laser: it animates its scale but does not turn.
    static bool isLaserPiece(const LightwaveItem& item) { return !item.animated[1] && item.animated[2]; }
};
