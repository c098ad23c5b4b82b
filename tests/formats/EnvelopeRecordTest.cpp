/*
 * Checks the binary envelope record against bytes assembled by hand, then the writer against the
 * reader. A record is a header of five 32-bit words followed by keys of ten, 20 and 40 bytes, and
 * it must be consumed exactly so that another can follow. The Bytes builder shares no code with
 * the reader, so a mistake made alike in reader and writer still shows. Damaged records must leave
 * no keys and log one line.
 */
#include "math/EnvelopeTestKeys.h"
#include "formats/EnvelopeRecord.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using K = EnvelopeKey;

// Little-endian bytes built by hand, independently of the record code.
class Bytes
{
public:
    // The conversion to unsigned gives negative numbers a defined bit pattern to shift: -17
    // becomes the bytes EF FF FF FF, lowest first, whatever the byte order of the machine.
    Bytes& i32(int32_t v)
    {
        uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            m_data += char(u >> (8 * i) & 0xFF);
        return *this;
    }
    // Copies the bits instead of converting the number, so NaN and infinity reach the record
    // unchanged.
    Bytes& f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(int32_t(u));
    }
    Bytes& header(int32_t pre, int32_t post, int32_t tag, int32_t count)
    {
        // The first word is the reserved one. It is nonzero here and records with it are still
        // read, so the reader does not insist on 0.
        return i32(0x5A5A5A5A).i32(pre).i32(post).i32(tag).i32(count);
    }
    // value, time, span, tension, continuity, bias, p0..p3
    Bytes& key(float value, float time, int32_t span, float p0 = 0.f, float other = 0.f)
    {
        // The value precedes the time, unlike in makeKey. `other` fills six fields and only p0 has
        // its own argument, which lets a test tell p0 from its neighbours.
        return f32(value).f32(time).i32(span).f32(other).f32(other).f32(other).f32(p0).f32(other).f32(other).f32(other);
    }
    // Drops bytes from the end to imitate a record cut short; n must not exceed what has been
    // built, or the unsigned subtraction wraps.
    Bytes& cut(size_t n)
    {
        m_data.resize(m_data.size() - n);
        return *this;
    }
    // Refers to the builder's own string, so a result taken from a temporary Bytes must be copied
    // within the same expression, as the tests here do.
    const std::string& str() const { return m_data; }

private:
    std::string m_data;
};

} // namespace

TEST(EnvelopeRecord, ReadsTheByteLayout)
{
    Bytes bytes;
    bytes.header(Envelope::BEH_REPEAT, Envelope::BEH_OFFSET, -17, 3)
        .key(5.f, 4.f, K::ST_LINEAR)
        .key(1.f, 0.f, K::ST_HERMITE, 0.25f, 0.5f)
        .key(9.f, 4.f, K::ST_STEPPED);
    std::istringstream in(bytes.str());
    Envelope e;
    ASSERT_TRUE(readEnvelopeRecord(in, e));
    EXPECT_EQ(Envelope::BEH_REPEAT, e.getPreBehavior());
    EXPECT_EQ(Envelope::BEH_OFFSET, e.getPostBehavior());
    EXPECT_EQ(-17, e.getTag());
    ASSERT_EQ(3, e.getKeyCount());
    // Sorted by time; the two keys at beat 4 stay in file order.
    EXPECT_EQ(makeKey(0, 1, K::ST_HERMITE, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f), e.getKey(0));
    EXPECT_EQ(5.f, e.getKey(1).m_value);
    EXPECT_EQ(9.f, e.getKey(2).m_value);
    // 20 + 3 * 40 = 140: the reader stops right behind the last key and takes nothing of what may
    // follow.
    EXPECT_EQ(in.tellg(), std::streampos(20 + 3 * 40));
}

TEST(EnvelopeRecord, WriterAndReaderAgreeOnEveryField)
{
    RefPtr<Envelope> source = makeEnvelope(
        {makeKey(0, 1.5f, K::ST_TCB, 0.1f, -0.2f, 0.3f), makeKey(1, 2, K::ST_HERMITE, 0, 0, 0, 1, 2),
         makeKey(2, 3, K::ST_BEZIER, 0, 0, 0, -1, -2), makeKey(3, -4, K::ST_LINEAR), makeKey(4, 5, K::ST_STEPPED),
         makeKey(5, 6, K::ST_BEZIER2D, 0, 0, 0, -0.5f, 1, 0.5f, -1), makeKey(6.25f, 7, K::ST_CATMULLROM, 0, 0, 0, 3, 4)},
        Envelope::BEH_OSCILLATE, Envelope::BEH_LINEAR);
    source->setTag(1234567);
    std::stringstream stream;
    ASSERT_TRUE(writeEnvelopeRecord(stream, *source));
    // Measured before the second record is appended, so it is the size of one record with seven
    // keys: 20 + 7 * 40 = 300 bytes.
    EXPECT_EQ(size_t(envelopeRecordHeaderSize() + 7 * envelopeRecordKeySize()), stream.str().size());

    // Two records back to back, as in a part's data file.
    ASSERT_TRUE(writeEnvelopeRecord(stream, *source));
    // Reading starts at byte 0, since a stringstream keeps separate read and write positions. The
    // second pass succeeds only if the first consumed its record to the byte.
    for (int record = 0; record < 2; ++record) {
        Envelope copy;
        ASSERT_TRUE(readEnvelopeRecord(stream, copy)) << record;
        ASSERT_EQ(source->getKeyCount(), copy.getKeyCount());
        for (int i = 0; i < copy.getKeyCount(); ++i)
            EXPECT_EQ(source->getKey(i), copy.getKey(i)) << "key " << i;
        EXPECT_EQ(source->getTag(), copy.getTag());
        EXPECT_EQ(source->getPreBehavior(), copy.getPreBehavior());
        EXPECT_EQ(source->getPostBehavior(), copy.getPostBehavior());
    }
}

TEST(EnvelopeRecord, KeyCountOfZeroOrLessMeansNoKeys)
{
    // The count is signed in the file; the minimum is included because it cannot be negated
    // without overflow. An envelope without keys evaluates to 0.
    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        std::istringstream in(Bytes().header(1, 1, 0, count).str());
        Envelope e;
        EXPECT_TRUE(readEnvelopeRecord(in, e)) << count;
        EXPECT_EQ(0, e.getKeyCount());
        EXPECT_EQ(0.f, e.evaluate(1.f));
    }
}

TEST(EnvelopeRecord, BadRecordsFailWithOneLogLineAndNoKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    // Cutting 1 byte leaves 19 of the header's 20, so the key count is the field that fails;
    // cutting 3 from a key leaves one byte of parameter 3. The huge count must fail at key 2,
    // where the data ends: setting aside room for 2147483647 keys of 40 bytes first would take
    // about 86 GB. Behaviours are checked even with a count of 0.
    const Case cases[] = {
        {"empty", "", "the data ends inside the header (reserved word)"},
        {"short header", Bytes().header(1, 1, 0, 1).cut(1).str(), "the data ends inside the header (key count)"},
        {"missing key", Bytes().header(1, 1, 0, 2).key(0, 0, 3).str(), "the data ends inside key 2 of 2 (value)"},
        {"short key", Bytes().header(1, 1, 0, 1).key(0, 0, 3).cut(3).str(),
         "the data ends inside key 1 of 1 (parameter 3)"},
        {"huge count", Bytes().header(1, 1, 0, std::numeric_limits<int32_t>::max()).key(0, 0, 3).str(),
         "the data ends inside key 2 of 2147483647"},
        {"span type 7", Bytes().header(1, 1, 0, 1).key(0, 0, 7).str(), "key 1 of 1 has unknown span type 7"},
        {"span type -1", Bytes().header(1, 1, 0, 2).key(0, 0, 3).key(0, 1, -1).str(),
         "key 2 of 2 has unknown span type -1"},
        {"pre-behaviour 6", Bytes().header(6, 1, 0, 0).str(), "unknown behaviour (pre 6, post 1"},
        {"post-behaviour -1", Bytes().header(1, -1, 0, 0).str(), "unknown behaviour (pre 1, post -1"},
        {"time not a number", Bytes().header(1, 1, 0, 1).key(0, nan, 3).str(), "the time of key 1 of 1 is not a finite"},
        {"infinite parameter", Bytes().header(1, 1, 0, 1).key(0, 0, 3, inf).str(),
         "the parameter 0 of key 1 of 1 is not a finite"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::istringstream in(c.bytes);
        Envelope e;
        EXPECT_FALSE(readEnvelopeRecord(in, e)) << c.name;
        // In "missing key" and "span type -1" the first key is valid, so this shows that keys read
        // before the failure do not stay in the envelope.
        EXPECT_EQ(0, e.getKeyCount()) << c.name;
        std::vector<std::string> lines = log.lines();
        ASSERT_EQ(1u, lines.size()) << c.name;
        EXPECT_NE(std::string::npos, lines[0].find(c.logged)) << c.name << ": " << lines[0];
        // The position is that of the start of the record, not of the field that failed; each
        // stream here holds a single record starting at 0.
        EXPECT_NE(std::string::npos, lines[0].find("Envelope record at byte 0")) << lines[0];
    }
}
