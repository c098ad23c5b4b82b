#include "formats/RecordIO.h"
#include "effects/WaterModel.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

std::string recordBytes(const WaterRecord& record)
{
    std::ostringstream out;
    EXPECT_TRUE(writeRecord(out, record));
    return out.str();
}

} // namespace

TEST(WaterModel, DefaultsGiveTheReferenceFrequenciesAndSurface)
{
    RefPtr<WaterModel> sea = new WaterModel();
    EXPECT_NEAR(sea->getOmega(0), 2.650640f, 1e-5f);
    EXPECT_NEAR(sea->getOmega(1), 2.794020f, 1e-5f);
    EXPECT_NEAR(sea->getOmega(2), 2.164239f, 1e-5f);
    // Waves 0 and 1 share a direction (+x); wave 2 runs diagonally.
    EXPECT_EQ(sea->getWaveVector(0), Vec2(0.71619719f, 0.0f));
    EXPECT_EQ(sea->getWaveVector(1), Vec2(0.79577470f, 0.0f));
    EXPECT_NEAR(sea->getWaveVector(2).x, 0.47746480f * 0.70710677f, 1e-7f);
    EXPECT_NEAR(sea->getWaveVector(2).y, 0.47746480f * 0.70710677f, 1e-7f);
    const Vec3 origin = sea->surfacePosition(Vec2(0.0f, 0.0f));
    EXPECT_NEAR(origin.x, -0.078997f, 1e-6f);
    EXPECT_NEAR(origin.y, -0.102747f, 1e-6f);
    EXPECT_NEAR(origin.z, -0.070681f, 1e-6f);
}

TEST(WaterModel, EachWaveIsATrochoidTravellingAlongItsDirection)
{
    // One wave at a time: the point above (x, z) circles its rest point with radius A, and
    // the whole surface moves along the direction at the phase speed omega / k.
    for (int direction = 0; direction < WaterRecord::DIRECTION_COUNT; ++direction) {
        WaterRecord waves;
        waves.amplitude = {0.4f, 0.0f, 0.0f};
        waves.waveNumber = {0.5f, 1.0f, 1.0f};
        waves.phase = {0.3f, 0.0f, 0.0f};
        waves.direction = {direction, 0, 0};
        RefPtr<WaterModel> sea = new WaterModel();
        ASSERT_TRUE(sea->setWaves(waves));
        const Vec2 d = WaterModel::direction(direction);
        EXPECT_NEAR(length(d), 1.0f, 1e-6f);
        EXPECT_NEAR(std::atan2(d.y, d.x), std::remainder(direction * 0.78539816, 6.283185307), 1e-6);
        const float speed = sea->getOmega(0) / 0.5f;
        for (Vec2 p : {Vec2(0.0f, 0.0f), Vec2(3.0f, -7.5f), Vec2(-20.0f, 11.0f)}) {
            sea->setTime(2.0f);
            const Vec3 now = sea->surfacePosition(p);
            const Vec3 offset = now - Vec3(p.x, 0.0f, p.y);
            EXPECT_NEAR(length(offset), 0.4f, 1e-5f) << "direction " << direction;
            // The horizontal motion is along the direction only.
            EXPECT_NEAR(offset.x * d.y - offset.z * d.x, 0.0f, 1e-5f) << "direction " << direction;
            sea->setTime(3.5f);
            const Vec2 ahead = p + d * (speed * 1.5f);
            const Vec3 later = sea->surfacePosition(ahead);
            EXPECT_NEAR(later.y, now.y, 1e-4f) << "direction " << direction;
            EXPECT_NEAR(later.x - ahead.x, now.x - p.x, 1e-4f) << "direction " << direction;
            EXPECT_NEAR(later.z - ahead.y, now.z - p.y, 1e-4f) << "direction " << direction;
        }
    }
}

TEST(WaterModel, SurfaceIsTheSumOfItsWaves)
{
    WaterRecord waves;
    waves.amplitude = {0.3f, 0.15f, 0.4f};
    waves.direction = {2, 5, 7};
    RefPtr<WaterModel> all = new WaterModel();
    ASSERT_TRUE(all->setWaves(waves));
    all->setTime(37.25f);
    RefPtr<WaterModel> single[3];
    for (int i = 0; i < 3; ++i) {
        WaterRecord one = waves;
        one.amplitude = {0.0f, 0.0f, 0.0f};
        one.amplitude[i] = waves.amplitude[i];
        single[i] = new WaterModel();
        ASSERT_TRUE(single[i]->setWaves(one));
        single[i]->setTime(37.25f);
    }
    for (Vec2 p : {Vec2(0.0f, 0.0f), Vec2(3.5f, -2.0f), Vec2(-40.0f, 25.0f), Vec2(90.0f, 110.0f)}) {
        const Vec3 rest(p.x, 0.0f, p.y);
        Vec3 sum = rest;
        for (const RefPtr<WaterModel>& one : single)
            sum += one->surfacePosition(p) - rest;
        const Vec3 got = all->surfacePosition(p);
        EXPECT_NEAR(got.x, sum.x, 2e-5f);
        EXPECT_NEAR(got.y, sum.y, 2e-5f);
        EXPECT_NEAR(got.z, sum.z, 2e-5f);
    }
    // No amplitude: the flat plane, without horizontal motion.
    WaterRecord calm = waves;
    calm.amplitude = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(all->setWaves(calm));
    EXPECT_EQ(all->surfacePosition(Vec2(12.5f, -3.0f)), Vec3(12.5f, 0.0f, -3.0f));
}

TEST(WaterModel, RecordIsReadAndDerivedAtOnce)
{
    WaterRecord record;
    record.amplitude = {0.12f, 0.22f, 0.1f};
    record.waveNumber = {1.0f, 2.0f, 0.25f};
    record.phase = {0.5f, 1.0f, 1.5f};
    record.direction = {0, 1, 3};
    std::istringstream in(recordBytes(record) + "rest");
    LogCapture log;
    RefPtr<WaterModel> sea = new WaterModel();
    ASSERT_TRUE(sea->readFromStream(in, "data/Test.dat"));
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(in.tellg(), WaterRecord::BYTES);
    EXPECT_EQ(sea->getAmplitude(1), 0.22f);
    EXPECT_NEAR(sea->getOmega(1), std::sqrt(9.81f * 2.0f), 1e-5f);
    EXPECT_NEAR(sea->getWaveVector(2).x, -0.25f * 0.70710677f, 1e-7f);
    EXPECT_NEAR(sea->getWaveVector(2).y, 0.25f * 0.70710677f, 1e-7f);
}

TEST(WaterModel, ShortOrRefusedRecordLeavesTheModelAndSaysWhichFile)
{
    auto with = [](auto change) {
        WaterRecord r;
        change(r);
        return recordBytes(r);
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    const std::string whole = recordBytes(WaterRecord());
    const Case cases[] = {
        {"empty", "", "ends early"},
        {"one byte short", whole.substr(0, WaterRecord::BYTES - 1), "ends early"},
        {"wave number 0", with([](WaterRecord& r) { r.waveNumber[1] = 0.0f; }), "wave 1 has wave number 0"},
        {"negative wave number", with([](WaterRecord& r) { r.waveNumber[2] = -0.5f; }), "wave 2 has wave number -0.5"},
        {"direction 8", with([](WaterRecord& r) { r.direction[0] = 8; }), "wave 0 has direction index 8"},
        {"direction -1", with([](WaterRecord& r) { r.direction[2] = -1; }), "wave 2 has direction index -1"},
        {"NaN phase",
         with([](WaterRecord& r) { r.phase[0] = std::numeric_limits<float>::quiet_NaN(); }), "not a finite number"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        RefPtr<WaterModel> sea = new WaterModel();
        sea->setTime(5.0f);
        const Vec3 before = sea->surfacePosition(Vec2(1.0f, 2.0f));
        std::istringstream in(c.bytes);
        EXPECT_FALSE(sea->readFromStream(in, "data/Broken.dat")) << c.what;
        ASSERT_EQ(log.lines().size(), 1u) << c.what << ":\n" << log.text();
        EXPECT_TRUE(log.contains("data/Broken.dat")) << log.text();
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.text();
        EXPECT_EQ(sea->surfacePosition(Vec2(1.0f, 2.0f)), before) << c.what;
        EXPECT_EQ(sea->getWaves().direction, WaterRecord().direction) << c.what;
    }
}
