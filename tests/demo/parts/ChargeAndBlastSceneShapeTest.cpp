// The shapes of scene file the charge-and-blast part refuses.
#include "showformats/ChargeAndBlastSceneShape.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Items = std::vector<LightwaveItem>;

LightwaveItem item(LightwaveItem::Kind kind, int parent, const std::string& name = "")
{
    LightwaveItem it;
    it.kind = kind;
    it.parent = parent;
    it.name = name;
    it.layer = kind == LightwaveItem::KIND_OBJECT_LAYER ? 2 : -1;
    for (RefPtr<Envelope>& channel : it.channels) {
        channel = new Envelope();
        channel->addKey(EnvelopeKey());
    }
    it.animated[1] = kind == LightwaveItem::KIND_OBJECT_LAYER;
    return it;
}

// As our file holds it: body, four legs, plates and a mount on the leg pieces (never first
// children), the gun on the mount animating only its scale, antennas; pipes, blobs, cameras.
Items goodScene()
{
    Items items{item(LightwaveItem::KIND_OBJECT_LAYER, -1)};
    for (int leg = 0; leg < 4; ++leg)
        for (int piece = 0; piece < 4; ++piece)
            items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, piece == 0 ? 0 : int(items.size()) - 1));
    for (int k = 0; k < 4; ++k)
        for (int piece = 0; piece < 3; ++piece)
            items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, 1 + 4 * k + piece));
    items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, 1)); // 29: the mount
    items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, 29)); // 30: the gun
    items.back().animated[1] = false;
    items.back().animated[2] = true;
    for (int k = 1; k < 4; ++k)
        items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, 1 + 4 * k));
    for (int pipe = 0; pipe < 32; ++pipe)
        items.push_back(item(LightwaveItem::KIND_NULL_OBJECT, -1, "Pipe"));
    items.push_back(item(LightwaveItem::KIND_NULL_OBJECT, -1, "Blobs"));
    for (int camera = 0; camera < 4; ++camera)
        items.push_back(item(LightwaveItem::KIND_CAMERA, -1));
    return items;
}

Items goodJoints()
{
    Items items;
    for (int arm = 0; arm < 8; ++arm)
        for (int j = 0; j < 16; ++j)
            items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, j == 0 ? -1 : int(items.size()) - 1));
    return items;
}

} // namespace

TEST(ChargeAndBlastSceneShape, BrokenScenesAreRefusedWithWhatIsWrong)
{
    const size_t blobs = 34 + 32, firstPipe = 34;
    const struct
    {
        const char* what;
        std::function<void(Items&)> breakIt;
        std::string fault;
    } cases[] = {
        {"no piece fires", [](Items& s) { s[30].animated[1] = true; },
         "0 pieces animate their scale without turning, exactly 1 (the laser) must"},
        {"two pieces fire", [](Items& s) { s[31].animated[1] = false, s[31].animated[2] = true; },
         "2 pieces animate their scale without turning, exactly 1 (the laser) must"},
        {"a laser without scale channels", [](Items& s) { s[30].channels[7] = nullptr; },
         "the laser's piece 30 has no scale channels"},
        {"a laser with nothing to aim it", [](Items& s) { s[30].parent = -1; },
         "the laser's piece 30 has no parent to aim it"},
        {"no pipes", [&](Items& s) { for (size_t i = firstPipe; i < blobs; ++i) s[i].name = "Wire"; },
         "no \"Pipe\" items"},
        {"a pipe without its path", [&](Items& s) { s[firstPipe + 3].channels[1] = nullptr; },
         "item 37 (Pipe) has no position channels"},
        {"no blobs", [&](Items& s) { s[blobs].name = "Blob"; }, "no \"Blobs\" item"},
        {"blobs without a path", [&](Items& s) { s[blobs].channels[2] = nullptr; },
         "item 66 (Blobs) has no position channels"},
        {"a camera with a target", [](Items& s) { s[s.size() - 2].target = 0; },
         "camera 2 (item 69) must not have a target"},
        {"a fifth leg on the body", [](Items& s) { s[31].parent = 0; }, "the body has 5 children, the legs need exactly 4"},
        {"a plate first under a leg piece", [](Items& s) { s[17].parent = 4; },
         "leg 0 (from piece 1) is a chain of 5 pieces, exactly 4 needed"},
    };
    EXPECT_EQ(ChargeAndBlastSceneShape::sceneFault(goodScene(), 8), "");
    for (const auto& c : cases) {
        Items items = goodScene();
        c.breakIt(items);
        EXPECT_EQ(ChargeAndBlastSceneShape::sceneFault(items, 8), c.fault) << c.what;
    }
}

TEST(ChargeAndBlastSceneShape, BrokenJointRigsAreRefusedWithWhatIsWrong)
{
    const struct
    {
        const char* what;
        std::function<void(Items&)> breakIt;
        int bins;
        std::string fault;
    } cases[] = {
        {"127 joints", [](Items& s) { s.pop_back(); }, 4, "127 items, the rig needs 128"},
        {"a camera among them", [](Items& s) { s[40].kind = LightwaveItem::KIND_CAMERA; }, 4,
         "joint 40 is not an object layer"},
        {"no heading", [](Items& s) { s[3].channels[3] = nullptr; }, 4, "joint 3 has no channel 3"},
        {"a layer the mesh lacks", [](Items& s) { s[9].layer = 5; }, 4, "joint 9 has layer 5, the mesh has 4 bins"},
        {"a parent past the rig", [](Items& s) { s[2].parent = 130; }, 4, "joint 2 has parent 130, outside the 128 joints"},
        {"an arm in a loop", [](Items& s) { s[16].parent = 20; }, 4, "joint 16 is its own ancestor"},
    };
    EXPECT_EQ(ChargeAndBlastSceneShape::jointsFault(goodJoints(), 4), "");
    for (const auto& c : cases) {
        Items items = goodJoints();
        c.breakIt(items);
        EXPECT_EQ(ChargeAndBlastSceneShape::jointsFault(items, c.bins), c.fault) << c.what;
    }
}
