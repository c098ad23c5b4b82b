#include "showformats/LightwaveSceneLoader.h"
#include "showformats/LightwaveSceneWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

RefPtr<Envelope> envelope(std::vector<std::pair<float, float>> timeValues, int32_t span = EnvelopeKey::ST_TCB)
{
    RefPtr<Envelope> e = new Envelope();
    for (auto [time, value] : timeValues) {
        EnvelopeKey k;
        k.m_time = time;
        k.m_value = value;
        k.m_spantype = span;
        k.m_tension = 0.25f;
        k.m_params[1] = -0.75f;
        e->addKey(k);
    }
    e->setPostBehavior(Envelope::BEH_REPEAT);
    return e;
}

LightwaveItem item(LightwaveItem::Kind kind, const std::string& name)
{
    LightwaveItem i;
    i.kind = kind;
    i.name = name;
    i.channelCount = 9;
    for (int k = 0; k < 9; ++k)
        i.channels[k] = envelope({{0.f, float(k)}});
    return i;
}

// Every kind, a hierarchy (a body with two children, one of them with a child of its own),
// a target, a pivot, light fields and animated groups.
std::vector<LightwaveItem> sampleScene()
{
    std::vector<LightwaveItem> items;
    LightwaveItem body = item(LightwaveItem::KIND_OBJECT_LAYER, "cuboid3.lwo:1");
    body.layer = 1;
    body.channels[0] = envelope({{192.f, 0.f}, {200.5f, 3.f}, {399.99f, -7.25f}});
    body.animated[0] = true;
    body.pivot = Vec3(0.5f, -1.f, 2.25f);
    items.push_back(body);
    for (int leg = 0; leg < 2; ++leg) {
        LightwaveItem piece = item(LightwaveItem::KIND_OBJECT_LAYER, "cuboid3.lwo:" + std::to_string(leg + 2));
        piece.layer = leg + 2;
        piece.parent = 0;
        piece.channels[4] = envelope({{192.f, 0.1f}, {196.f, 0.7f}}, EnvelopeKey::ST_BEZIER2D);
        piece.animated[1] = true;
        items.push_back(piece);
    }
    LightwaveItem foot = item(LightwaveItem::KIND_NULL_OBJECT, "Foot");
    foot.parent = 2;
    foot.channels[7] = envelope({{0.f, 1.f}, {1.f, 2.f}}, EnvelopeKey::ST_STEPPED);
    foot.animated[2] = true;
    items.push_back(foot);
    LightwaveItem light = item(LightwaveItem::KIND_LIGHT, "Sun");
    light.lightColor = Vec3(1.f, 0.9f, 0.7f);
    light.lightIntensity = 1.25f;
    light.lightRange = 300.f;
    light.lightConeAngle = 0.5235988f;
    light.lightEdgeAngle = 0.1f;
    light.lightType = 2;
    light.lightFalloffType = 1;
    items.push_back(light);
    items.push_back(item(LightwaveItem::KIND_LIGHT, "Light"));
    LightwaveItem camera = item(LightwaveItem::KIND_CAMERA, "Camera");
    camera.target = 3;
    camera.channelCount = 6;
    for (int k = 6; k < 9; ++k)
        camera.channels[k] = nullptr;
    items.push_back(camera);
    // Names the item lines cannot give travel on a name line, which the loader takes for any item.
    LightwaveItem renamedCamera = item(LightwaveItem::KIND_CAMERA, "Shadow");
    items.push_back(renamedCamera);
    for (const char* name : {"Body", "deep/path.lwo:4", "AddCamera.lwo:4"}) {
        LightwaveItem layer = item(LightwaveItem::KIND_OBJECT_LAYER, name);
        layer.layer = 4;
        items.push_back(layer);
    }
    LightwaveItem bare;
    bare.kind = LightwaveItem::KIND_NULL_OBJECT;
    bare.name = "Bare";
    items.push_back(bare);
    return items;
}

void expectSameEnvelope(const RefPtr<Envelope>& a, const RefPtr<Envelope>& b, const std::string& where)
{
    ASSERT_EQ(bool(a), bool(b)) << where;
    if (!a)
        return;
    ASSERT_EQ(a->getKeyCount(), b->getKeyCount()) << where;
    for (int i = 0; i < a->getKeyCount(); ++i)
        EXPECT_EQ(a->getKey(i), b->getKey(i)) << where << ", key " << i;
    EXPECT_EQ(a->getPreBehavior(), b->getPreBehavior()) << where;
    EXPECT_EQ(a->getPostBehavior(), b->getPostBehavior()) << where;
}

void expectSameItem(const LightwaveItem& a, const LightwaveItem& b, const std::string& where)
{
    EXPECT_EQ(a.kind, b.kind) << where;
    EXPECT_EQ(a.name, b.name) << where;
    EXPECT_EQ(a.parent, b.parent) << where;
    EXPECT_EQ(a.layer, b.layer) << where;
    EXPECT_EQ(a.channelCount, b.channelCount) << where;
    for (int k = 0; k < 9; ++k)
        expectSameEnvelope(a.channels[k], b.channels[k], where + ", channel " + std::to_string(k));
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(a.animated[g], b.animated[g]) << where << ", group " << g;
    EXPECT_EQ(a.pivot, b.pivot) << where;
    EXPECT_EQ(a.lightColor, b.lightColor) << where;
    EXPECT_EQ(a.lightIntensity, b.lightIntensity) << where;
    EXPECT_EQ(a.lightRange, b.lightRange) << where;
    EXPECT_EQ(a.lightConeAngle, b.lightConeAngle) << where;
    EXPECT_EQ(a.lightEdgeAngle, b.lightEdgeAngle) << where;
    EXPECT_EQ(a.lightType, b.lightType) << where;
    EXPECT_EQ(a.lightFalloffType, b.lightFalloffType) << where;
    EXPECT_EQ(a.target, b.target) << where;
}

} // namespace

TEST(LightwaveSceneWriter, SceneWithEveryKindAndAHierarchyRoundTrips)
{
    std::vector<LightwaveItem> items = sampleScene();
    for (float tempo : {160.f, 97.f}) {
        std::stringstream text;
        ASSERT_TRUE(LightwaveSceneWriter::write(text, items, tempo));
        LightwaveSceneLoader loader;
        loader.m_tempo = tempo;
        ASSERT_TRUE(loader.read(text, "written.lws")) << text.str();
        ASSERT_EQ(items.size(), loader.m_items.size());
        for (size_t i = 0; i < items.size(); ++i)
            expectSameItem(items[i], loader.m_items[i], "item " + std::to_string(i) + " at tempo " + std::to_string(tempo));
    }
}

TEST(LightwaveSceneWriter, LoadedFixtureWritesBackToTheSameItems)
{
    LightwaveSceneLoader first;
    ASSERT_TRUE(first.load(std::string(KV_SOURCE_DIR) + "/tests/demo/fixtures/scenes/every_kind.lws"));
    TempDir dir;
    ASSERT_TRUE(LightwaveSceneWriter::save(dir.file("copy.lws"), first.m_items, first.m_tempo));
    LightwaveSceneLoader second;
    ASSERT_TRUE(second.load(dir.file("copy.lws")));
    ASSERT_EQ(first.m_items.size(), second.m_items.size());
    for (size_t i = 0; i < first.m_items.size(); ++i)
        expectSameItem(first.m_items[i], second.m_items[i], "item " + std::to_string(i));
}

TEST(LightwaveSceneWriter, RefusesItemsTheFormatCannotCarry)
{
    struct Case
    {
        const char* name;
        LightwaveItem item;
        const char* logged;
    };
    auto make = [](LightwaveItem::Kind kind, const char* name, int layer = -1, int parent = -1) {
        LightwaveItem i;
        i.kind = kind;
        i.name = name;
        i.layer = layer;
        i.parent = parent;
        return i;
    };
    const Case cases[] = {
        {"null with a blank", make(LightwaveItem::KIND_NULL_OBJECT, "two words"), "its name must be one word"},
        {"null without name", make(LightwaveItem::KIND_NULL_OBJECT, ""), "its name must be one word"},
        {"light name holding a keyword", make(LightwaveItem::KIND_LIGHT, "AddLightBulb"),
         "its name must be one word without keywords, or what its item line gives"},
        {"camera name with a blank", make(LightwaveItem::KIND_CAMERA, "Cam 2"), "its name must be one word"},
        {"layer 0", make(LightwaveItem::KIND_OBJECT_LAYER, "ship.lwo:0", 0), "needs a layer number from 1 up"},
        {"layer name with a blank and no layer suffix", make(LightwaveItem::KIND_OBJECT_LAYER, "a b", 1),
         "its name must be one word"},
        {"parent beyond 16 bits", make(LightwaveItem::KIND_NULL_OBJECT, "N", -1, 70000),
         "its \"ParentItem\" value is outside what the format holds"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::ostringstream out;
        EXPECT_FALSE(LightwaveSceneWriter::write(out, {c.item}, 160.f)) << c.name;
        std::vector<std::string> lines = log.lines();
        ASSERT_EQ(1u, lines.size()) << c.name;
        EXPECT_NE(std::string::npos, lines[0].find(c.logged)) << c.name << ": " << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find("Scene writer: item 0")) << lines[0];
    }
}

TEST(LightwaveSceneWriter, SaveWritesNothingWhenAnItemIsRefused)
{
    LogCapture log;
    TempDir dir;
    std::vector<LightwaveItem> items = sampleScene();
    items.back().name = "not one word";
    EXPECT_FALSE(LightwaveSceneWriter::save(dir.file("bad.lws"), items, 160.f));
    LightwaveSceneLoader loader;
    EXPECT_FALSE(loader.load(dir.file("bad.lws")));
}
