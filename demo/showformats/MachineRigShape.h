#pragma once

#include "showformats/LightwaveItem.h"

#include <string>
#include <vector>

// Item indices of a walking machine in a scene file: the body and four legs of four pieces,
// piece 0 of a leg the body's child and each further piece the first child of the one before.
struct MachineRig
{
    static constexpr int LEGS = 4;
    static constexpr int PIECES_PER_LEG = 4;
    int body = -1;
    int legs[LEGS][PIECES_PER_LEG] = {};
};

// What a scene file must hold before a part builds its walking machine from it. The part and
// the data check ask the same questions, so a file the check passes never makes the part read
// past its pieces, its leg paths or its cameras.
class MachineRigShape
{
public:
    // How pieces join their parents: a new child as the parent's second child (the first stays
    // first, later ones come in reverse), or at the end of the parent's children.
    enum Linking
    {
        LINK_AS_SECOND_CHILD,
        LINK_AT_END
    };

    // Why items 0 to pieceCount - 1 cannot be the machine; empty when they can. Every piece is an
    // object layer with the position and rotation channels, a layer in 1..binCount (binCount
    // below 0 leaves layers unchecked) and a parent among the pieces, without cycles; the first
    // parentless piece is the body, with exactly four children, each the root of a first-child
    // chain of exactly four pieces. `rig` receives the pieces in the order the part visits them.
    static std::string rigFault(const std::vector<LightwaveItem>& items, int pieceCount, int binCount, Linking linking,
                                MachineRig* rig = nullptr);

    // The first of items 0 to count - 1 that is its own ancestor, or -1. Parents must lie
    // below `count`.
    static int cycleAt(const std::vector<LightwaveItem>& items, int count);

    // Why the last targeted.size() items cannot be the part's cameras; empty when they can.
    // They come after the pieces, are cameras with position and rotation channels, and carry a
    // target exactly where `targeted` says (a look-at camera; any other gets no target).
    static std::string cameraFault(const std::vector<LightwaveItem>& items, int pieceCount,
                                   const std::vector<bool>& targeted);
};
