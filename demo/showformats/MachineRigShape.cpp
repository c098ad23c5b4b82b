#include "showformats/MachineRigShape.h"

#include <algorithm>

namespace {

using Items = std::vector<LightwaveItem>;

std::string number(size_t n)
{
    return std::to_string(n);
}

// The channels every piece and camera is driven by: position and rotation.
constexpr int kDrivenChannels = 6;

int missingChannel(const LightwaveItem& item)
{
    for (int c = 0; c < kDrivenChannels; ++c)
        if (!item.channels[c])
            return c;
    return -1;
}

std::string pieceFault(const Items& items, int i, int pieceCount, int binCount)
{
    const LightwaveItem& item = items[size_t(i)];
    const std::string piece = "piece " + number(size_t(i));
    if (item.kind != LightwaveItem::KIND_OBJECT_LAYER)
        return piece + " is not an object layer";
    if (const int c = missingChannel(item); c >= 0)
        return piece + " has no channel " + number(size_t(c));
    if (binCount >= 0 && (item.layer < 1 || item.layer > binCount))
        return piece + " has layer " + std::to_string(item.layer) + ", the mesh has " + std::to_string(binCount) +
               " bins";
    if (item.parent >= pieceCount)
        return piece + " has parent " + std::to_string(item.parent) + ", outside the " + number(size_t(pieceCount)) +
               " pieces";
    return {};
}

} // namespace

int MachineRigShape::cycleAt(const Items& items, int count)
{
    for (int i = 0; i < count; ++i) {
        int at = items[size_t(i)].parent;
        for (int steps = 0; at >= 0 && steps <= count; ++steps) {
            if (at == i)
                return i;
            at = items[size_t(at)].parent;
        }
    }
    return -1;
}

std::string MachineRigShape::rigFault(const Items& items, int pieceCount, int binCount, Linking linking,
                                      MachineRig* rig)
{
    if (int(items.size()) < pieceCount)
        return number(items.size()) + " items, the machine needs " + number(size_t(pieceCount)) + " pieces";
    std::vector<std::vector<int>> children(static_cast<size_t>(pieceCount));
    int body = -1;
    for (int i = 0; i < pieceCount; ++i) {
        if (std::string fault = pieceFault(items, i, pieceCount, binCount); !fault.empty())
            return fault;
        const int parent = items[size_t(i)].parent;
        if (parent >= 0)
            children[size_t(parent)].push_back(i);
        else if (body < 0)
            body = i;
    }
    if (const int i = cycleAt(items, pieceCount); i >= 0)
        return "piece " + number(size_t(i)) + " is its own ancestor";
    if (body < 0)
        return "no parentless piece for the body";
    std::vector<int> legRoots = children[size_t(body)];
    if (legRoots.size() != MachineRig::LEGS)
        return "the body has " + number(legRoots.size()) + " children, the legs need exactly 4";
    // A child joined as the second one puts the earlier ones after it: the first stays first,
    // the rest come newest first.
    if (linking == LINK_AS_SECOND_CHILD)
        std::reverse(legRoots.begin() + 1, legRoots.end());

    MachineRig found;
    found.body = body;
    for (int k = 0; k < MachineRig::LEGS; ++k) {
        int piece = legRoots[size_t(k)], length = 0;
        while (piece >= 0) {
            if (length < MachineRig::PIECES_PER_LEG)
                found.legs[k][length] = piece;
            ++length;
            piece = children[size_t(piece)].empty() ? -1 : children[size_t(piece)].front();
        }
        if (length != MachineRig::PIECES_PER_LEG)
            return "leg " + number(size_t(k)) + " (from piece " + number(size_t(legRoots[size_t(k)])) +
                   ") is a chain of " + number(size_t(length)) + " pieces, exactly 4 needed";
    }
    if (rig)
        *rig = found;
    return {};
}

std::string MachineRigShape::cameraFault(const Items& items, int pieceCount, const std::vector<bool>& targeted)
{
    const size_t count = targeted.size();
    if (items.size() < size_t(pieceCount) + count)
        return number(items.size()) + " items, the pieces and " + number(count) + " cameras need " +
               number(size_t(pieceCount) + count);
    for (size_t c = 0; c < count; ++c) {
        const size_t index = items.size() - count + c;
        const LightwaveItem& item = items[index];
        const std::string camera = "camera " + number(c) + " (item " + number(index) + ")";
        if (item.kind != LightwaveItem::KIND_CAMERA)
            return camera + " is not a camera";
        if (const int channel = missingChannel(item); channel >= 0)
            return camera + " has no channel " + number(size_t(channel));
        if ((item.target >= 0) != targeted[c])
            return camera + (targeted[c] ? " needs a target" : " must not have a target");
    }
    return {};
}
