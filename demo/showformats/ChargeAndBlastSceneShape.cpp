/*
 * Checks the items of two scene files and returns the first fault as text, empty when there is
 * none. The scene check runs the shared machine and camera checks first, then looks for the
 * laser's piece and the named items. The joint check tests each joint by itself before it follows
 * the parents.
 */
#include "showformats/ChargeAndBlastSceneShape.h"

#include "showformats/MachineRigShape.h"

namespace {

using Items = std::vector<LightwaveItem>;

std::string number(int n)
{
    return std::to_string(n);
}

bool hasPositionChannels(const LightwaveItem& item)
{
    return item.channels[0] && item.channels[1] && item.channels[2];
}

} // namespace

std::string ChargeAndBlastSceneShape::sceneFault(const Items& items, int binCount)
{
    std::string fault = MachineRigShape::rigFault(items, PIECES, binCount, MachineRigShape::LINK_AT_END);
    if (fault.empty())
        fault = MachineRigShape::cameraFault(items, PIECES, std::vector<bool>(4, false));
    if (!fault.empty())
        return fault;
    int laser = -1, lasers = 0;
    // Indexes the first 34 items without a size test, so it depends on the rig check before it.
    for (int i = 0; i < PIECES; ++i)
        if (isLaserPiece(items[size_t(i)])) {
            // Keeps the first match while the counter takes them all.
            laser = laser < 0 ? i : laser;
            ++lasers;
            if (!items[size_t(i)].channels[6] || !items[size_t(i)].channels[7] || !items[size_t(i)].channels[8])
                return "the laser's piece " + number(i) + " has no scale channels";
        }
    if (lasers != 1)
        return number(lasers) + " pieces animate their scale without turning, exactly 1 (the laser) must";
    // Must follow the count test: without a laser the index would still be -1.
    if (items[size_t(laser)].parent < 0)
        return "the laser's piece " + number(laser) + " has no parent to aim it";
    int pipes = 0, blobs = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool pipe = items[i].name == "Pipe", blob = items[i].name == "Blobs";
        // Every "Pipe" needs position channels, but of several "Blobs" only the first is checked.
        if ((pipe || (blob && blobs < 0)) && !hasPositionChannels(items[i]))
            return "item " + number(int(i)) + " (" + items[i].name + ") has no position channels";
        pipes += pipe;
        if (blob && blobs < 0)
            blobs = int(i);
    }
    if (pipes == 0)
        return "no \"Pipe\" items";
    if (blobs < 0)
        return "no \"Blobs\" item";
    return {};
}

std::string ChargeAndBlastSceneShape::jointsFault(const Items& items, int binCount)
{
    // A minimum only: the loop below does not look at items past the first 128.
    if (int(items.size()) < JOINTS)
        return number(int(items.size())) + " items, the rig needs " + number(JOINTS);
    for (int i = 0; i < JOINTS; ++i) {
        const LightwaveItem& joint = items[size_t(i)];
        const std::string name = "joint " + number(i);
        if (joint.kind != LightwaveItem::KIND_OBJECT_LAYER)
            return name + " is not an object layer";
        for (int c = 0; c < 6; ++c)
            if (!joint.channels[c])
                return name + " has no channel " + number(c);
        if (binCount >= 0 && (joint.layer < 1 || joint.layer > binCount))
            return name + " has layer " + number(joint.layer) + ", the mesh has " + number(binCount) + " bins";
        // A negative parent means none and passes; 127 is the highest index allowed.
        if (joint.parent >= JOINTS)
            return name + " has parent " + number(joint.parent) + ", outside the " + number(JOINTS) + " joints";
    }
    // Comes after the loop, when each parent is known to lie below 128.
    if (const int i = MachineRigShape::cycleAt(items, JOINTS); i >= 0)
        return "joint " + number(i) + " is its own ancestor";
    return {};
}
