/*
 * Compiles parameter text into a binary file, reads it back with the record readers, and checks
 * that faulty text and mismatched layouts are refused. parseParamSource fills a ParamSource from
 * the text, and writeParamFile then writes it in the order a PartLayout gives, so a parse has to
 * succeed before its result is written. Both return false on failure and explain it through the
 * error string. The last test takes the same path with the parameter files in the source tree, one
 * for each known layout.
 */
#include "ParamSource.h"
#include "formats/EnvelopeRecord.h"
#include "formats/RecordIO.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Envelope 2 stands before envelope 1, and its key at beat 10 before the one at beat 4, so the
// tests can tell whether numbers and beats decide the order rather than the place in the text.
const char* kSource = R"(# a small part
composite
    lut_fade 0.5
    effects 0 1 0 0 1 0 1
    passes 2 3 1 1 1 1 2
    glow_color 0.75 0.75 0.75 1.3333334
end
atmosphere
    time_of_day 9.5
end
water
    direction 7 0 3
end
envelope 2
    behaviors reset repeat
    key 10 1 step
    key 4 0.5 tcb 0.1 0.2 0.3
end
envelope 1
    key 0 3 linear
end
)";

} // namespace

TEST(ParamSource, CompilesToRecordsTheReadersAccept)
{
    ParamSource source;
    std::string error;
    ASSERT_TRUE(parseParamSource(kSource, "test.params", source, error)) << error;
    // The layout sets the order in the file, not the source, which has water before both
    // envelopes. The reads below must follow this list exactly, as they take the records one after
    // another from a single stream.
    PartLayout layout{"Test", {"C", "A", "E1", "W", "E2"}};
    TempDir dir;
    ASSERT_TRUE(writeParamFile(source, layout, dir.file("Test.dat"), error)) << error;

    std::ifstream in(dir.file("Test.dat"), std::ios::binary);
    CompositeRecord composite;
    AtmosphereRecord atmosphere;
    WaterRecord water;
    RefPtr<Envelope> first = new Envelope(), second = new Envelope();
    ASSERT_TRUE(readRecord(in, composite));
    ASSERT_TRUE(readRecord(in, atmosphere));
    ASSERT_TRUE(readEnvelopeRecord(in, *first));
    ASSERT_TRUE(readRecord(in, water));
    ASSERT_TRUE(readEnvelopeRecord(in, *second));
    // Nothing may follow the last record; bytes left over would mean that writer and readers
    // disagree on a size.
    EXPECT_EQ(in.peek(), EOF);

    EXPECT_EQ(composite.lutFade, 0.5f);
    EXPECT_EQ(composite.effects, (std::array<uint8_t, 7>{0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(composite.passes[1], 3);
    EXPECT_EQ(composite.glowColor[3], 1.3333334f);
    EXPECT_EQ(composite.gammaParams[0], 1.0f); // unnamed fields keep their defaults
    EXPECT_EQ(atmosphere.timeOfDay, 9.5f);
    EXPECT_EQ(water.direction, (std::array<int32_t, 3>{7, 0, 3}));
    EXPECT_EQ(first->evaluate(0.0f), 3.0f);
    ASSERT_EQ(second->getKeyCount(), 2);
    EXPECT_EQ(second->getKey(0).m_time, 4.0f); // keys sorted by beat
    EXPECT_EQ(second->getKey(0).m_bias, 0.3f);
    EXPECT_EQ(second->getKey(1).m_spantype, EnvelopeKey::ST_STEPPED);
    EXPECT_EQ(second->getPreBehavior(), Envelope::BEH_RESET);
    EXPECT_EQ(second->getPostBehavior(), Envelope::BEH_REPEAT);
}

TEST(ParamSource, MistakesAreNamedWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"composite\n  lut_fade\nend\n", "test.params:2: \"lut_fade\" takes one number"},
        {"composite\n  glow_color 1 2 3\nend\n", "test.params:2: \"glow_color\" takes 4 numbers"},
        {"composite\n  colour 1\nend\n", "test.params:2: unknown field \"colour\""},
        {"composite\n  tag 1\nend\n", "test.params:2: \"tag\" is a fixed tag"},
        {"envelope 1\n  key 0 1 smooth\nend\n", "test.params:2: unknown span \"smooth\""},
        {"envelope 1\n  key 0 1\nend\n", "test.params:2: key takes BEAT VALUE SPAN"},
        {"envelope 1\n  behaviors constant\nend\n", "test.params:2: behaviors takes two of"},
        {"envelope 1\nend\n", "test.params:2: an envelope needs at least one key"},
        {"envelope 0\n", "test.params:1: an envelope number is 1 or more"},
        {"envelope 1\n key 0 0 linear\nend\nenvelope 1\n", "test.params:4: envelope 1 is defined twice"},
        {"water\n  direction 0 8 1\nend\n", "test.params:3: water directions are 0 to 7"},
        {"composite\n", "test.params:1: the file ends inside a block"},
        {"sky\n", "test.params:1: expected composite, atmosphere, water or envelope N"},
    };
    for (const Case& c : cases) {
        ParamSource source;
        std::string error;
        EXPECT_FALSE(parseParamSource(c.text, "test.params", source, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so a message may be
        // given by its beginning, as with "behaviors takes two of".
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(ParamSource, MissingRecordsAndStrayEnvelopesAreRefused)
{
    ParamSource source;
    std::string error;
    ASSERT_TRUE(parseParamSource(kSource, "test.params", source, error));
    TempDir dir;
    EXPECT_FALSE(writeParamFile(source, {"Test", {"C", "A", "E1", "W", "E2", "E3"}}, dir.file("a.dat"), error));
    EXPECT_EQ(error, "Test: missing envelope 3");
    // The opposite mismatch: envelope 2 is defined but the layout has no place for it, so the
    // write is refused rather than the envelope dropped.
    EXPECT_FALSE(writeParamFile(source, {"Test", {"C", "A", "E1", "W"}}, dir.file("b.dat"), error));
    EXPECT_EQ(error, "Test: 2 envelopes, the part reads 1");
}

TEST(ParamSource, TheShowsSourcesAllCompile)
{
    for (const PartLayout& layout : partLayouts()) {
        std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/params/" + layout.part + ".params");
        ASSERT_TRUE(in) << layout.part;
        std::stringstream text;
        text << in.rdbuf();
        ParamSource source;
        std::string error;
        // The part's name goes in as the file name, so a parse error tells which source it came
        // from.
        ASSERT_TRUE(parseParamSource(text.str(), layout.part, source, error)) << error;
        TempDir dir;
        EXPECT_TRUE(writeParamFile(source, layout, dir.file("x.dat"), error)) << error;
    }
}
