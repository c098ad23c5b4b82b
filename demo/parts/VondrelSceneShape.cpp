/*
 * Checks that a loaded scene has an item of the right kind, with the channels it needs, at each
 * position that has a role. The size is tested first, because the camera positions are counted
 * back from the end, and the first fault found is logged and ends the check.
 */
#include "parts/VondrelSceneShape.h"

#include "core/Log.h"

namespace {

// Tests channels first to first + count - 1, so (3, 3) looks at 3, 4 and 5.
bool hasChannels(const LightwaveItem& item, int first, int count)
{
    for (int c = first; c < first + count; ++c)
        if (!item.channels[c])
            return false;
    return true;
}

} // namespace

bool VondrelSceneShape::check(const std::vector<LightwaveItem>& items, const std::string& fileName)
{
    const int count = static_cast<int>(items.size());
    // Seventeen fixed items and four cameras make 21. With fewer, the two groups would overlap and
    // one item would need two roles.
    if (count < FIXED_ITEMS + CAMERAS) {
        Log::instance().writeFormatted("Vondrel: %s has %d items; the islands, the beagle and four cameras need %d",
                                       fileName.c_str(), count, FIXED_ITEMS + CAMERAS);
        return false;
    }
    const int cameras = firstCamera(items);
    for (int i = 0; i < count; ++i) {
        const LightwaveItem& item = items[static_cast<size_t>(i)];
        const bool camera = i >= cameras;
        const char* fault = nullptr;
        const bool isCamera = item.kind == LightwaveItem::KIND_CAMERA;
        // Kind is tested before channels, so a misplaced item is reported as such. Items between
        // the fixed ones and the cameras match no case and may be anything.
        if (camera && !isCamera)
            fault = "is one of the last four items but no camera";
        else if (i < FIXED_ITEMS && isCamera)
            fault = "is a camera where an island or the beagle belongs";
        else if (i < BEAGLE && !hasChannels(item, 0, 6))
            fault = "(an island) lacks a position or rotation channel";
        else if (i == BEAGLE && !hasChannels(item, 0, 9))
            fault = "(the beagle) lacks one of its nine channels";
        else if (i == BEAGLE_TURN && !hasChannels(item, 3, 3))
            fault = "(the beagle's turn) lacks a rotation channel";
        else if (camera && !hasChannels(item, 0, 6))
            fault = "(a camera) lacks a position or rotation channel";
        if (fault) {
            Log::instance().writeFormatted("Vondrel: %s item %d %s", fileName.c_str(), i, fault);
            return false;
        }
    }
    return true;
}
