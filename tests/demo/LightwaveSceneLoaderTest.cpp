#include "math/MathUtil.h"
#include "showformats/LightwaveSceneLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/demo/fixtures/scenes/";

std::string block(const std::vector<std::string>& keys, const std::string& behaviors = "1 1")
{
    std::string s = "{ Envelope\n  " + std::to_string(keys.size()) + "\n";
    for (const std::string& k : keys)
        s += "  Key " + k + "\n";
    return s + "  Behaviors " + behaviors + "\n}\n";
}

bool readScene(LightwaveSceneLoader& loader, const std::string& text)
{
    std::istringstream in(text);
    return loader.read(in, "test.lws");
}

int envelopeCount(const LightwaveItem& item)
{
    int n = 0;
    for (const RefPtr<Envelope>& e : item.channels)
        n += e ? 1 : 0;
    return n;
}

} // namespace

TEST(LightwaveSceneLoader, ReadsEveryItemKindWithItsFields)
{
    LightwaveSceneLoader loader;
    ASSERT_TRUE(loader.load(kFixtures + "every_kind.lws"));
    const std::vector<LightwaveItem>& items = loader.m_items;
    ASSERT_EQ(5u, items.size());

    const LightwaveItem& body = items[0];
    EXPECT_EQ(LightwaveItem::KIND_OBJECT_LAYER, body.kind);
    EXPECT_EQ("body.lwo:1", body.name);
    EXPECT_EQ(1, body.layer);
    EXPECT_EQ(-1, body.parent);
    EXPECT_EQ(9, body.channelCount);
    // The bone after it (its channel 0, parent and pivot lines) must leave it alone.
    EXPECT_EQ(Vec3(0, 1.5f, -2), body.pivot);
    EXPECT_EQ(2, envelopeCount(body));
    ASSERT_TRUE(body.channels[0]);
    ASSERT_EQ(2, body.channels[0]->getKeyCount());
    EXPECT_EQ(0.f, body.channels[0]->getKey(0).m_value);
    EXPECT_FLOAT_EQ(8.f, body.channels[0]->getKey(1).m_time); // 3 s at 160 beats per minute
    EXPECT_EQ(EnvelopeKey::ST_LINEAR, body.channels[0]->getKey(1).m_spantype);
    ASSERT_TRUE(body.channels[4]);
    EXPECT_EQ(0.5f, body.channels[4]->evaluate(100.f));
    EXPECT_TRUE(body.animated[0]);
    EXPECT_FALSE(body.animated[1]); // a single key is not animation
    EXPECT_FALSE(body.animated[2]);

    const LightwaveItem& layer2 = items[1];
    EXPECT_EQ("body.lwo:2", layer2.name);
    EXPECT_EQ(2, layer2.layer);
    EXPECT_EQ(0, layer2.parent);
    EXPECT_EQ(0, envelopeCount(layer2));

    const LightwaveItem& pipe = items[2];
    EXPECT_EQ(LightwaveItem::KIND_NULL_OBJECT, pipe.kind);
    EXPECT_EQ("Pipe", pipe.name);
    EXPECT_EQ(-1, pipe.layer);
    EXPECT_EQ(3, pipe.parent);
    ASSERT_TRUE(pipe.channels[6]);
    EXPECT_EQ(Envelope::BEH_REPEAT, pipe.channels[6]->getPostBehavior());
    EXPECT_TRUE(pipe.animated[2]);
    EXPECT_FALSE(pipe.animated[0]);

    const LightwaveItem& light = items[3];
    EXPECT_EQ(LightwaveItem::KIND_LIGHT, light.kind);
    EXPECT_EQ("KeyLight", light.name);
    EXPECT_EQ(Vec3(1, 0.5f, 0.25f), light.lightColor);
    EXPECT_EQ(0.8f, light.lightIntensity);
    EXPECT_EQ(2, light.lightType);
    EXPECT_EQ(1, light.lightFalloffType);
    EXPECT_EQ(25.f, light.lightRange);
    EXPECT_EQ(30.f * 0.017453292f, light.lightConeAngle);
    EXPECT_EQ(5.f * 0.017453292f, light.lightEdgeAngle);

    const LightwaveItem& camera = items[4];
    EXPECT_EQ(LightwaveItem::KIND_CAMERA, camera.kind);
    EXPECT_EQ("Camera", camera.name);
    EXPECT_EQ(10, camera.target);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(k < 6, bool(camera.channels[k])) << "channel " << k;
    EXPECT_EQ(5.f, camera.channels[5]->evaluate(0.f));
    EXPECT_FALSE(camera.animated[0]);
    EXPECT_TRUE(camera.animated[1]);
}

TEST(LightwaveSceneLoader, ConvertsKeyTimesAtTheGivenTempo)
{
    std::string text = "LWSC\nAddNullObject N\nChannel 1\n" + block({"0 0 3", "1 3 3"});
    for (float tempo : {160.f, 120.f, 60.f}) {
        LightwaveSceneLoader loader;
        loader.m_tempo = tempo;
        ASSERT_TRUE(readScene(loader, text));
        EXPECT_FLOAT_EQ(3.f * tempo / 60.f, loader.m_items[0].channels[1]->getEndTime()) << tempo;
    }
}

TEST(LightwaveSceneLoader, ToleratesCarriageReturnsAndLinesWithoutAnItem)
{
    LightwaveSceneLoader loader;
    ASSERT_TRUE(readScene(loader, "LWSC\r\n3\r\nLightIntensity 5\r\nPivotPosition 1 2 3\r\nParentItem 10000001\r\n"
                                  "Channel 0\r\n{ Envelope\r\n  1\r\n  Key 1 0 3\r\n}\r\n"
                                  "AddNullObject Null\r\nLightIntensity 0.25\r\n"));
    ASSERT_EQ(1u, loader.m_items.size());
    EXPECT_EQ("Null", loader.m_items[0].name);
    EXPECT_EQ(0.25f, loader.m_items[0].lightIntensity);
    EXPECT_EQ(-1, loader.m_items[0].parent);
    EXPECT_EQ(Vec3(), loader.m_items[0].pivot);
}

TEST(LightwaveSceneLoader, ItemReferencesKeepTheLow16Bits)
{
    LightwaveSceneLoader loader;
    ASSERT_TRUE(readScene(loader, "LWSC\nAddCamera\nParentItem 10000003\nTargetItem 1000000A\n"
                                  "AddCamera\nParentItem 0x3001FFFF\n"));
    EXPECT_EQ(3, loader.m_items[0].parent);
    EXPECT_EQ(10, loader.m_items[0].target);
    EXPECT_EQ(0xFFFF, loader.m_items[1].parent);
    EXPECT_EQ(-1, loader.m_items[1].target);
}

TEST(LightwaveSceneLoader, ObjectLayerNames)
{
    struct Case
    {
        const char* line;
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"LoadObjectLayer 1 Objects/ship.lwo", "ship.lwo:1", 1},
        {"LoadObjectLayer 3 10000000 Objects/deep/path/cuboid3.lwo", "cuboid3.lwo:3", 3},
        {"LoadObjectLayer 2 plain.lwo", "plain.lwo:2", 2},
        {"LoadObjectLayer 12 Objects/with space.lwo", "with space.lwo:12", 12},
    };
    for (const Case& c : cases) {
        LightwaveSceneLoader loader;
        ASSERT_TRUE(readScene(loader, std::string("LWSC\n") + c.line + "\n")) << c.line;
        EXPECT_EQ(c.name, loader.m_items[0].name) << c.line;
        EXPECT_EQ(c.layer, loader.m_items[0].layer) << c.line;
    }
}

TEST(LightwaveSceneLoader, FirstLineMustStartWithTheMagic)
{
    LightwaveSceneLoader loader;
    EXPECT_TRUE(readScene(loader, "LWSC"));
    EXPECT_TRUE(loader.m_items.empty());
    EXPECT_TRUE(readScene(loader, "LWSC 5 trailing\nAddCamera\n"));
    EXPECT_EQ(1u, loader.m_items.size());
    LogCapture log;
    EXPECT_FALSE(readScene(loader, "LWS\nAddCamera\n"));
    EXPECT_TRUE(loader.m_items.empty());
    EXPECT_TRUE(log.contains("test.lws:1: not a scene file: the first line does not start with LWSC"));
}

TEST(LightwaveSceneLoader, MissingFileFailsWithOneLine)
{
    LogCapture log;
    LightwaveSceneLoader loader;
    EXPECT_FALSE(loader.load(kFixtures + "no_such_scene.lws"));
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_TRUE(log.contains("no_such_scene.lws cannot be opened"));
}

TEST(LightwaveSceneLoader, BadScenesFailWithOneLogLineAndNoItems)
{
    const std::string ok = block({"0 0 3"});
    struct Case
    {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"empty file", "", "test.lws:0: not a scene file"},
        {"channel 9", "LWSC\nAddCamera\nChannel 9\n" + ok, "test.lws:3: channel 9 is outside 0 to 8"},
        {"channel -1", "LWSC\nAddCamera\nChannel -1\n" + ok, "test.lws:3: channel -1 is outside 0 to 8"},
        {"channel twice", "LWSC\nAddCamera\nChannel 1\n" + ok + "Channel 1\n" + ok,
         "test.lws:9: channel 1 appears twice in one item"},
        {"channel without number", "LWSC\nAddCamera\nChannel x\n" + ok, "a channel line without a channel number"},
        {"channel without block", "LWSC\nAddCamera\nChannel 0\nAddCamera\n", "test.lws:4: expected \"{ Envelope\""},
        {"channel at end of file", "LWSC\nAddCamera\nChannel 0\n", "test.lws:3: the data ends where an envelope"},
        {"ends inside a block", "LWSC\nAddCamera\nChannel 0\n{ Envelope\n  2\n  Key 0 0 3\n",
         "test.lws:6: the data ends inside the envelope block opened at line 4"},
        {"key count the block lacks", "LWSC\nAddCamera\nChannel 0\n{ Envelope\n  3\n  Key 0 0 3\n}\n",
         "test.lws:7: the envelope block opened at line 4 holds 1 keys, its count says 3"},
        {"unknown span type", "LWSC\nAddCamera\nChannel 2\n" + block({"0 0 9"}), "key 1: unknown span type 9"},
        {"unknown behaviour", "LWSC\nAddCamera\nChannel 2\n" + block({"0 0 3"}, "1 7"),
         "unknown envelope behaviour \"7\""},
        {"bad parent id", "LWSC\nAddCamera\nParentItem zz\n", "test.lws:3: \"ParentItem\" needs a hexadecimal item id"},
        {"parent id beyond 32 bits", "LWSC\nAddCamera\nParentItem 1000000000\n", "needs a hexadecimal item id"},
        {"short pivot", "LWSC\nAddNullObject N\nPivotPosition 1 2\n", "\"PivotPosition\" needs three finite numbers"},
        {"infinite intensity", "LWSC\nAddLight\nLightIntensity inf\n", "\"LightIntensity\" needs a finite number"},
        {"pivot not a number", "LWSC\nAddNullObject N\nPivotPosition 0 nan 0\n", "needs three finite numbers"},
        {"bad light colour", "LWSC\nAddLight\nLightColor 1 x 1\n", "\"LightColor\" needs three finite numbers"},
        {"bad light type", "LWSC\nAddLight\nLightType 1.5\n", "\"LightType\" needs a whole number"},
        {"layer 0", "LWSC\nLoadObjectLayer 0 Objects/a.lwo\n", "test.lws:2: an object layer needs a layer number"},
        {"layer missing", "LWSC\nLoadObjectLayer Objects/a.lwo\n", "an object layer needs a layer number"},
        {"null without name", "LWSC\nAddNullObject \n", "test.lws:2: a null object without a name"},
        {"light name missing", "LWSC\nAddLight\nLightName\n", "a light name line without a name"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        LightwaveSceneLoader loader;
        EXPECT_FALSE(readScene(loader, c.text)) << c.name;
        EXPECT_TRUE(loader.m_items.empty()) << c.name;
        std::vector<std::string> lines = log.lines();
        ASSERT_EQ(1u, lines.size()) << c.name;
        EXPECT_NE(std::string::npos, lines[0].find(c.logged)) << c.name << ": " << lines[0];
    }
}

TEST(LightwaveSceneLoader, BoneChannelsAndUnopenedChannelsAreSkipped)
{
    // A bad channel number under a bone is never looked at: its lines belong to no item.
    LightwaveSceneLoader loader;
    ASSERT_TRUE(readScene(loader, "LWSC\nAddCamera\nChannel 0\n" + block({"1 0 3"}) + "AddBone 40000000\nChannel 12\n" +
                                      block({"7 0 3", "8 1 3"}) + "ParentItem 40000001\nTargetItem 40000002\n"));
    ASSERT_EQ(1u, loader.m_items.size());
    const LightwaveItem& camera = loader.m_items[0];
    EXPECT_EQ(1, envelopeCount(camera));
    EXPECT_EQ(1.f, camera.channels[0]->evaluate(0.f));
    EXPECT_FALSE(camera.animated[0]);
    EXPECT_EQ(-1, camera.parent);
    EXPECT_EQ(-1, camera.target);
}
