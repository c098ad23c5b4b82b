// The shapes of scene file the awakening part refuses, and the machine it finds in a good one.
#include "parts/Awakening.h"
#include "showformats/MachineRigShape.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Items = std::vector<LightwaveItem>;

RefPtr<Envelope> constant(float value)
{
    RefPtr<Envelope> envelope = new Envelope();
    EnvelopeKey key;
    key.m_value = value;
    envelope->addKey(key);
    return envelope;
}

LightwaveItem item(LightwaveItem::Kind kind, int parent)
{
    LightwaveItem it;
    it.kind = kind;
    it.parent = parent;
    it.layer = kind == LightwaveItem::KIND_OBJECT_LAYER ? 2 : -1;
    for (RefPtr<Envelope>& channel : it.channels)
        channel = constant(0.0f);
    return it;
}

// The awakening machine as our scene file holds it: the body, four legs of four pieces in
// item order (each leg root the body's child, each piece the child of the one before), then
// four cameras, the third looking at the body.
Items goodScene()
{
    Items items{item(LightwaveItem::KIND_OBJECT_LAYER, -1)};
    for (int leg = 0; leg < 4; ++leg)
        for (int piece = 0; piece < 4; ++piece)
            items.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, piece == 0 ? 0 : int(items.size()) - 1));
    for (int camera = 0; camera < 4; ++camera) {
        items.push_back(item(LightwaveItem::KIND_CAMERA, -1));
        items.back().target = camera == 2 ? 0 : -1;
    }
    return items;
}

} // namespace

TEST(MachineSceneShape, BrokenShapesAreRefusedWithWhatIsWrong)
{
    struct Case
    {
        const char* what;
        std::function<void(Items&)> breakIt;
        int bins;
        const char* fault;
    };
    const Case cases[] = {
        {"too few items", [](Items& s) { s.resize(16); }, 4, "16 items, the machine needs 17 pieces"},
        {"a null object among the pieces", [](Items& s) { s[5].kind = LightwaveItem::KIND_NULL_OBJECT; }, 4,
         "piece 5 is not an object layer"},
        {"a piece without its bank channel", [](Items& s) { s[3].channels[5] = nullptr; }, 4,
         "piece 3 has no channel 5"},
        {"layer 0", [](Items& s) { s[2].layer = 0; }, 4, "piece 2 has layer 0, the mesh has 4 bins"},
        {"a layer past the mesh's bins", [](Items& s) { s[9].layer = 5; }, 4, "piece 9 has layer 5, the mesh has 4 bins"},
        {"a parent outside the pieces", [](Items& s) { s[7].parent = 17; }, 4,
         "piece 7 has parent 17, outside the 17 pieces"},
        {"a leg hung under its own foot", [](Items& s) { s[1].parent = 4; }, 4, "piece 1 is its own ancestor"},
        {"a fifth leg", [](Items& s) { s[16].parent = 0; }, 4, "the body has 5 children, the legs need exactly 4"},
        {"a leg of five pieces", [](Items& s) { s[12].parent = 16; }, 4,
         "leg 1 (from piece 13) is a chain of 5 pieces, exactly 4 needed"},
        {"a loose foot", [](Items& s) { s[16].parent = -1; }, 4,
         "leg 1 (from piece 13) is a chain of 3 pieces, exactly 4 needed"},
        {"three cameras", [](Items& s) { s.pop_back(); }, 4, "20 items, the pieces and 4 cameras need 21"},
        {"a null object for the last camera", [](Items& s) { s.back().kind = LightwaveItem::KIND_NULL_OBJECT; }, 4,
         "camera 3 (item 20) is not a camera"},
        {"a camera without position", [](Items& s) { s[18].channels[0] = nullptr; }, 4,
         "camera 1 (item 18) has no channel 0"},
        {"the third camera without a target", [](Items& s) { s[19].target = -1; }, 4,
         "camera 2 (item 19) needs a target"},
        {"the first camera with a target", [](Items& s) { s[17].target = 3; }, 4,
         "camera 0 (item 17) must not have a target"},
        {"a mesh without the tube bin", [](Items&) {}, 3, "the machine's mesh has 3 bins, its rings and tubes need 4"},
    };
    EXPECT_EQ(Awakening::sceneFault(goodScene(), 4), "");
    for (const Case& c : cases) {
        Items items = goodScene();
        c.breakIt(items);
        EXPECT_EQ(Awakening::sceneFault(items, c.bins), c.fault) << c.what;
    }
}

TEST(MachineSceneShape, LegsComeInTheOrderTheLinkingGivesThem)
{
    // Joined as second children, the leg roots 1, 5, 9, 13 end up as 1, 13, 9, 5; joined at
    // the end they keep item order.
    const struct
    {
        MachineRigShape::Linking linking;
        int roots[4];
    } cases[] = {{MachineRigShape::LINK_AS_SECOND_CHILD, {1, 13, 9, 5}}, {MachineRigShape::LINK_AT_END, {1, 5, 9, 13}}};
    for (const auto& c : cases) {
        MachineRig rig;
        ASSERT_EQ(MachineRigShape::rigFault(goodScene(), 17, -1, c.linking, &rig), "");
        EXPECT_EQ(rig.body, 0);
        for (int k = 0; k < 4; ++k)
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(rig.legs[k][p], c.roots[k] + p) << "leg " << k << " piece " << p;
    }

    // Pieces beyond the legs may hang anywhere but first in a chain or on the body.
    Items items = goodScene();
    Items extras(items.begin(), items.begin() + 17);
    extras.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, 2)); // a second child of leg 0's second piece
    extras.push_back(item(LightwaveItem::KIND_OBJECT_LAYER, -1)); // a second parentless piece
    extras.insert(extras.end(), items.begin() + 17, items.end());
    EXPECT_EQ(MachineRigShape::rigFault(extras, 19, -1, MachineRigShape::LINK_AT_END), "");
    EXPECT_EQ(MachineRigShape::cameraFault(extras, 19, std::vector<bool>(4, false)), "camera 2 (item 21) must not have a target");
}
