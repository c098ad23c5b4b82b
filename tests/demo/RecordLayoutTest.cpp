/*
 * Pins down the byte layout of three record types and how they are read back. Records are
 * serialised into a string in memory, then single fields are picked out at fixed byte offsets, or
 * the bytes go back through readRecord and the fields are compared.
 */
#include "formats/RecordIO.h"
#include "showformats/AtmosphereRecord.h"
#include "showformats/WaterRecord.h"
#include "showformats/CompositeRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

template <class Record>
std::string pack(const Record& record)
{
    std::ostringstream out;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
    // failed write the bytes so far are still returned.
    EXPECT_TRUE(writeRecord(out, record));
    return out.str();
}

template <class T>
T at(const std::string& bytes, size_t offset)
{
    T value;
    // Copied, not cast, because offsets such as 71 or 215 are not multiples of four. Nothing
    // checks the range here: the caller must have asserted the size first.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

} // namespace

TEST(RecordLayout, SizesAndOffsetsMatchTheFiles)
{
    CompositeRecord composite;
    composite.passes[1] = 7;
    composite.ssaoDepthScale = 3.5f;
    composite.radialParam2 = 9.0f;
    std::string c = pack(composite);
    ASSERT_EQ(c.size(), size_t(CompositeRecord::BYTES));
    EXPECT_EQ(at<int32_t>(c, 67 + 4), 7); // pass counts sit unaligned after the seven switches
    EXPECT_EQ(c.substr(95, 4), "BLUR");
    EXPECT_EQ(c.substr(187, 4), "SSAO");
    EXPECT_EQ(at<float>(c, 215), 3.5f);
    EXPECT_EQ(c.substr(223, 4), "RADB");
    EXPECT_EQ(at<float>(c, 255), 9.0f);

    AtmosphereRecord atmosphere;
    atmosphere.standardMeridian = 0.25f;
    std::string a = pack(atmosphere);
    ASSERT_EQ(a.size(), size_t(AtmosphereRecord::BYTES));
    EXPECT_EQ(at<float>(a, 40), 0.25f);

    WaterRecord water;
    water.direction = {7, 3, 5};
    std::string w = pack(water);
    ASSERT_EQ(w.size(), size_t(WaterRecord::BYTES));
    EXPECT_EQ(at<float>(w, 16), water.waveNumber[0]);
    EXPECT_EQ(at<int32_t>(w, 40), 7);
    EXPECT_EQ(at<int32_t>(w, 48), 5);
    EXPECT_TRUE(water.valid());
    // The same record passed with 7, 3, 5; a single 8 is enough to make it invalid.
    water.direction[1] = 8;
    EXPECT_FALSE(water.valid());
}

TEST(RecordLayout, RoundTripAndTruncation)
{
    CompositeRecord written;
    written.lutFade = 0.75f;
    written.effects = {0, 1, 0, 1, 1, 0, 1};
    written.radialOrigin = {0.25f, 0.8f};
    // Two records back to back: reading the first must not eat into the second.
    std::string bytes = pack(written) + pack(AtmosphereRecord{});
    std::istringstream in(bytes);
    CompositeRecord read;
    // Differs from the written 0.75, so a match below can only come from the stream.
    read.lutFade = -1;
    ASSERT_TRUE(readRecord(in, read));
    EXPECT_EQ(read.lutFade, 0.75f);
    EXPECT_EQ(read.effects, written.effects);
    EXPECT_EQ(read.radialOrigin, written.radialOrigin);
    AtmosphereRecord atmosphere;
    EXPECT_TRUE(readRecord(in, atmosphere));

    // A record cut short leaves the target as it was and reports it.
    std::istringstream shortIn(pack(WaterRecord{}).substr(0, 40));
    WaterRecord water;
    water.amplitude = {9, 9, 9};
    EXPECT_FALSE(readRecord(shortIn, water));
    EXPECT_EQ(water.amplitude[0], 9.0f);
}
