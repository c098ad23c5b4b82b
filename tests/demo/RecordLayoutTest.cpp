#include "effects/AtmosphereRecord.h"
#include "effects/WaterRecord.h"
#include "post/CompositeRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Lays the fields out byte by byte, as the files hold them.
struct Packer
{
    std::vector<uint8_t> bytes;
    template <class T>
    void operator()(T& value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

template <class Record>
std::vector<uint8_t> pack(Record record)
{
    Packer packer;
    record.fields(packer);
    return packer.bytes;
}

template <class T>
T at(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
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
    auto c = pack(composite);
    ASSERT_EQ(c.size(), 259u);
    EXPECT_EQ(at<int32_t>(c, 67 + 4), 7);       // pass counts sit unaligned after the seven switches
    EXPECT_EQ(std::memcmp(c.data() + 95, "BLUR", 4), 0);
    EXPECT_EQ(std::memcmp(c.data() + 187, "SSAO", 4), 0);
    EXPECT_EQ(at<float>(c, 215), 3.5f);
    EXPECT_EQ(std::memcmp(c.data() + 223, "RADB", 4), 0);
    EXPECT_EQ(at<float>(c, 255), 9.0f);

    AtmosphereRecord atmosphere;
    atmosphere.standardMeridian = 0.25f;
    auto a = pack(atmosphere);
    ASSERT_EQ(a.size(), 44u);
    EXPECT_EQ(at<float>(a, 40), 0.25f);

    WaterRecord water;
    water.direction = {7, 3, 5};
    auto w = pack(water);
    ASSERT_EQ(w.size(), 52u);
    EXPECT_EQ(at<float>(w, 16), water.waveNumber[0]);
    EXPECT_EQ(at<int32_t>(w, 40), 7);
    EXPECT_EQ(at<int32_t>(w, 48), 5);
    EXPECT_TRUE(water.valid());
    water.direction[1] = 8;
    EXPECT_FALSE(water.valid());
}
