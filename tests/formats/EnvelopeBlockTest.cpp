/*
 * Feeds envelope blocks as text through TextLineReader to readEnvelopeBlock and checks the keys,
 * behaviours and log lines that come out. Times are seconds in the text and beats in the envelope,
 * so the tempo takes part in each read and write. The round trip sends the output of
 * writeEnvelopeBlock back through the same helper and demands equal floats. Failing blocks must
 * log a single line that tells the place and the cause.
 */
#include "math/EnvelopeTestKeys.h"
#include "formats/EnvelopeBlock.h"
#include "formats/TextLineReader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using K = EnvelopeKey;

// Gives the caller a new envelope on each call, created before the read, so it exists even when
// the read fails. The name passed to TextLineReader is the prefix of the expected messages, as in
// "scene.lws:3:".
bool readBlock(const std::string& text, RefPtr<Envelope>& e, float tempo = 160.f)
{
    std::istringstream in(text);
    TextLineReader lines(in, "scene.lws");
    e = new Envelope();
    return readEnvelopeBlock(lines, e, tempo);
}

} // namespace

TEST(EnvelopeBlock, ReadsKeysInSecondsAsBeats)
{
    RefPtr<Envelope> e;
    // The fields after "Key" are value, time and span type, so this is value 1.5 at 2 seconds. At
    // 160 beats a minute that is 2 * 160 / 60 = 5.33 beats.
    ASSERT_TRUE(readBlock("{ Envelope\n  1\n  Key 1.5 2 3 0 0 0 0 0 0\n}\n", e));
    ASSERT_EQ(1, e->getKeyCount());
    EXPECT_EQ(1.5f, e->getKey(0).m_value);
    EXPECT_FLOAT_EQ(2.f * 160.f / 60.f, e->getKey(0).m_time);
    EXPECT_EQ(K::ST_LINEAR, e->getKey(0).m_spantype);
}

TEST(EnvelopeBlock, MissingTrailingFieldsKeepDefaultsAndBehaviorsAreRead)
{
    // At tempo 60 a second is one beat, so the times pass unchanged.
    RefPtr<Envelope> e;
    // Carriage returns, indentation and text ahead of the key word are all tolerated.
    ASSERT_TRUE(readBlock("  { Envelope\r\n 3\r\n\tKey 2 1\r\nxx Key 4 3 0 0.5\r\n  Key 7 0 1 0 0 0 0.25 "
                          "0.75 9 9 extra\r\n  Behaviors 2 4\r\n}\r\n",
                          e, 60.f));
    ASSERT_EQ(3, e->getKeyCount());
    // makeKey takes the time first and the value second, the reverse of the text. The keys come
    // sorted by time: the last one in the text, at 0 seconds, is first here. Its tenth field is
    // the last one used and "extra" is ignored, while "Key 2 1" has no span type and becomes
    // stepped.
    EXPECT_EQ(makeKey(0, 7, K::ST_HERMITE, 0, 0, 0, 0.25f, 0.75f, 9, 9), e->getKey(0));
    EXPECT_EQ(makeKey(1, 2, K::ST_STEPPED), e->getKey(1));
    EXPECT_EQ(makeKey(3, 4, K::ST_TCB, 0.5f), e->getKey(2));
    EXPECT_EQ(Envelope::BEH_REPEAT, e->getPreBehavior());
    EXPECT_EQ(Envelope::BEH_OFFSET, e->getPostBehavior());
}

TEST(EnvelopeBlock, WriterAndReaderAgreeExactly)
{
    RefPtr<Envelope> source = makeEnvelope(
        {makeKey(0, 1.5f, K::ST_TCB, 0.1f, -0.2f, 0.3f), makeKey(1.1f, 2, K::ST_HERMITE, 0, 0, 0, 1e-7f, 2e9f),
         makeKey(2.7f, 3, K::ST_BEZIER, 0, 0, 0, -1, -2), makeKey(192.3f, -4, K::ST_LINEAR),
         makeKey(400.0001f, 5, K::ST_STEPPED), makeKey(655.9f, 6, K::ST_BEZIER2D, 0, 0, 0, -0.5f, 1, 0.5f, -1),
         makeKey(719.99f, 0.1f, K::ST_CATMULLROM, 0, 0, 0, 3, 4)},
        Envelope::BEH_RESET, Envelope::BEH_OSCILLATE);
    // 60 / 160 is exactly 0.375 in binary, but 60 / 133 is not representable, so the second tempo
    // brings rounding into the conversion to seconds and back. The text must carry enough digits
    // for the same float to return, for instance for 192.3 beats.
    for (float tempo : {160.f, 133.f}) {
        std::stringstream text;
        ASSERT_TRUE(writeEnvelopeBlock(text, *source, tempo));
        RefPtr<Envelope> copy;
        ASSERT_TRUE(readBlock(text.str(), copy, tempo)) << text.str();
        ASSERT_EQ(source->getKeyCount(), copy->getKeyCount());
        for (int i = 0; i < copy->getKeyCount(); ++i)
            EXPECT_EQ(source->getKey(i), copy->getKey(i)) << "key " << i << " at tempo " << tempo;
        EXPECT_EQ(source->getPreBehavior(), copy->getPreBehavior());
        EXPECT_EQ(source->getPostBehavior(), copy->getPostBehavior());
    }
}

TEST(EnvelopeBlock, BadBlocksFailWithOneLogLineNamingTheLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"nothing", "", "scene.lws:0: the data ends where an envelope block should start"},
        {"no opening", "Key 1 2 3\n}\n", "scene.lws:1: expected \"{ Envelope\""},
        {"ends after opening", "{ Envelope\n", "scene.lws:1: the data ends inside the envelope block opened at line 1"},
        {"count not a number", "{ Envelope\n  x\n}\n", "scene.lws:2: the envelope block opened at line 1 has no key"},
        {"negative count", "{ Envelope\n  -1\n}\n", "has no key count"},
        {"fewer keys than counted", "{ Envelope\n  3\n  Key 0 0 3\n  Key 1 1 3\n}\n",
         "scene.lws:5: the envelope block opened at line 1 holds 2 keys, its count says 3"},
        {"more keys than counted", "{ Envelope\n  1\n  Key 0 0 3\n  Key 1 1 3\n}\n",
         "scene.lws:4: the envelope block opened at line 1 holds more keys than its count 1"},
        {"span type 7", "{ Envelope\n  1\n  Key 0 0 7\n}\n", "scene.lws:3: key 1: unknown span type 7"},
        {"span type beyond 16 bits", "{ Envelope\n  1\n  Key 0 0 65539\n}\n", "unknown span type 65539"},
        {"span type not a number", "{ Envelope\n  1\n  Key 0 0 3.5\n}\n", "key 1: \"3.5\" is not a valid span type"},
        {"value not a number", "{ Envelope\n  1\n  Key abc 0 3\n}\n", "key 1: \"abc\" is not a valid value"},
        {"time not finite", "{ Envelope\n  1\n  Key 0 inf 3\n}\n", "key 1: the time is not a finite number"},
        {"time overflows as beats", "{ Envelope\n  1\n  Key 0 3e38 3\n}\n", "key 1: the time is not a finite"},
        {"behaviour 6", "{ Envelope\n  0\n  Behaviors 1 6\n}\n", "scene.lws:3: unknown envelope behaviour \"6\""},
        {"behaviour -1", "{ Envelope\n  0\n  Behaviors -1 1\n}\n", "unknown envelope behaviour \"-1\""},
        {"ends inside", "{ Envelope\n  1\n  Key 0 0 3\n",
         "scene.lws:3: the data ends inside the envelope block opened"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        RefPtr<Envelope> e;
        EXPECT_FALSE(readBlock(c.text, e)) << c.name;
        std::vector<std::string> lines = log.lines();
        // Must stop the test on failure, because lines[0] below does not exist when nothing was
        // logged.
        ASSERT_EQ(1u, lines.size()) << c.name;
        EXPECT_NE(std::string::npos, lines[0].find(c.logged)) << c.name << ": " << lines[0];
    }
}

TEST(EnvelopeBlock, TempoMustBePositive)
{
    for (float tempo : {0.f, -160.f}) {
        LogCapture log;
        RefPtr<Envelope> e;
        // The block is valid in itself and holds no keys, so the tempo is the only reason to
        // refuse it. The envelope that readBlock made then serves the writer, and each of the two
        // calls logs one line.
        EXPECT_FALSE(readBlock("{ Envelope\n  0\n}\n", e, tempo));
        std::ostringstream out;
        EXPECT_FALSE(writeEnvelopeBlock(out, *e, tempo));
        EXPECT_EQ(2u, log.lines().size());
    }
}
