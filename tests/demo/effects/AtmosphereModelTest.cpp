/*
 * Checks the atmosphere model's sun angles, sun colour and scattering terms against reference
 * numbers and an ephemeris, then its limits, its 32-float block and its stream record. The tests
 * drive the model through its setters and read the derived values back. Order matters: a new
 * turbidity is stored at once but reaches the Mie terms through setMieFactor and the sun colour
 * through setTimeOfDay, so turbidity is set before those two. Refused input is expected to leave
 * the model as it was.
 */
#include "formats/RecordIO.h"
#include "effects/AtmosphereModel.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace {

// The model works in radians, the tables here in degrees: multiply by this on the way in, divide
// on the way out.
constexpr double kDeg = std::numbers::pi / 180.0;

std::string recordBytes(const AtmosphereRecord& record)
{
    std::ostringstream out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(writeRecord(out, record));
    return out.str();
}

// The tolerance scales with each expected component, so one setting suits a position in the
// hundreds and a coefficient in the thousandths: 5e-4 allows 0.18 on 369.2 and about 1e-6 on
// 0.0020685. An expected zero would leave no tolerance at all.
void expectNear(const Vec3& v, float x, float y, float z, float relative, const char* what)
{
    EXPECT_NEAR(v.x, x, std::abs(x) * relative) << what << ".x";
    EXPECT_NEAR(v.y, y, std::abs(y) * relative) << what << ".y";
    EXPECT_NEAR(v.z, z, std::abs(z) * relative) << what << ".z";
}

} // namespace

TEST(AtmosphereModel, DefaultsGiveTheReferenceSunAndScattering)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    EXPECT_NEAR(sky->getSunZenith() / kDeg, 62.91, 0.01);
    EXPECT_NEAR(sky->getSunAzimuth() / kDeg, 65.50, 0.01);
    expectNear(sky->getSunDirection(), 0.3692f, 0.4553f, 0.8102f, 5e-4f, "sun direction");
    // The position is the direction times the default sun distance of 1000.
    expectNear(sky->getSunPosition(), 369.2f, 455.3f, 810.2f, 5e-4f, "sun position");
    expectNear(sky->getSunColor(), 0.7498f, 0.6707f, 0.5144f, 5e-4f, "sun colour");
    expectNear(sky->getBetaRay(), 0.0020685f, 0.0034979f, 0.0072533f, 5e-4f, "betaRay");
    expectNear(sky->getBetaRayTheta(), 0.00038785f, 0.00065586f, 0.0013600f, 5e-4f, "betaRayTheta");
    expectNear(sky->getBetaMie(), 0.0012791f, 0.0016561f, 0.0023428f, 5e-4f, "betaMie");
    expectNear(sky->getBetaMieTheta(), 0.00093365f, 0.0012141f, 0.0017483f, 5e-4f, "betaMieTheta");

    // At noon the sun stands off the zenith by the declination of day 150.
    sky->setTimeOfDay(12.0f);
    EXPECT_NEAR(sky->getSunZenith() / kDeg, 21.68, 0.01);
}

TEST(AtmosphereModel, SunPositionAgreesWithAnEphemeris)
{
    // Elevation and azimuth (clockwise from north) of the sun's centre without refraction,
    // for 2023, from an ephemeris. The model's calendar is coarser: its declination is up to
    // 0.7 degrees off around the March equinox.
    struct Case
    {
        const char* what;
        float day;
        float hours; // local standard time
        double latitude, westLongitude, westMeridian; // degrees
        double elevation, azimuth;                    // degrees
    };
    // Longitudes count positive to the west and southern latitudes are negative, so at 34S the
    // noon sun stands in the north, near 360 degrees. At 22.5W on the 15W meridian the sun runs
    // 7.5 degrees, or 30 minutes, behind the clock: at noon it has not reached south yet and
    // stands at 155.58.
    const Case cases[] = {
        {"June solstice noon 40N", 172, 12.0f, 40.0, 0, 0, 73.43, 178.57},
        {"June solstice 08h 40N", 172, 8.0f, 40.0, 0, 0, 37.04, 89.02},
        {"June solstice 18h 40N", 172, 18.0f, 40.0, 0, 0, 15.14, 288.11},
        {"September equinox noon 40N", 266, 12.0f, 40.0, 0, 0, 49.88, 182.93},
        {"September equinox 09h 52N", 266, 9.0f, 52.0, 0, 0, 26.67, 130.09},
        {"March equinox 16h equator", 79, 16.0f, 0.0, 0, 0, 31.87, 269.89},
        {"December solstice noon 34S", 355, 12.0f, -34.0, 0, 0, 79.43, 357.42},
        {"December solstice 17h 34S", 355, 17.0f, -34.0, 0, 0, 24.39, 257.24},
        {"noon 22.5W on the 15W meridian", 172, 12.0f, 40.0, 22.5, 15.0, 72.13, 155.58},
        {"February 10h 60N", 41, 10.0f, 60.0, 0, 0, 10.88, 146.97},
    };
    const double tolerance = 0.75;
    for (const Case& c : cases) {
        RefPtr<AtmosphereModel> sky = new AtmosphereModel();
        sky->setJulianDay(c.day);
        sky->setLatitude(float(c.latitude * kDeg));
        sky->setLongitude(float(c.westLongitude * kDeg));
        sky->setStandardMeridian(float(c.westMeridian * kDeg));
        // Set last, as this call recomputes the sun from the day and the place given before it.
        sky->setTimeOfDay(c.hours);
        EXPECT_NEAR(90.0 - sky->getSunZenith() / kDeg, c.elevation, tolerance) << c.what;
        // The model's frame: x north, y up, z west.
        const double el = c.elevation * kDeg, az = c.azimuth * kDeg;
        // The ephemeris azimuth turns from north to east, but z points west, hence the minus sign:
        // a sun due east on the horizon is (0, 0, -1).
        const Vec3 expected(float(std::cos(el) * std::cos(az)), float(std::sin(el)),
                            float(-std::cos(el) * std::sin(az)));
        // Rounding can lift the dot product of two unit vectors slightly above 1, where acos gives
        // NaN; the minimum keeps a perfect match at 0 degrees.
        const double angle = std::acos(std::min(1.0, double(dot(sky->getSunDirection(), expected)))) / kDeg;
        EXPECT_LT(angle, tolerance) << c.what << ": the sun is " << angle << " degrees from where it stands";
        // The direction follows from the two angles, so the azimuth is right as well.
        const double z = sky->getSunZenith(), phi = sky->getSunAzimuth();
        // The model's own azimuth turns from north towards west, the opposite way to the table's,
        // so sin(phi) enters z without a minus sign.
        EXPECT_NEAR(sky->getSunDirection().x, std::sin(z) * std::cos(phi), 1e-5) << c.what;
        EXPECT_NEAR(sky->getSunDirection().z, std::sin(z) * std::sin(phi), 1e-5) << c.what;
    }
}

TEST(AtmosphereModel, SunBelowTheHorizonKeepsAFiniteColourNoBrighterThanAtTheHorizon)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    sky->setSunAngles(float(90.0 * kDeg), 0.0f);
    // A copy and not a reference: the getter hands out the model's own member, which the next
    // setSunAngles overwrites.
    const Vec3 horizon = sky->getSunColor();
    EXPECT_LT(horizon.z, horizon.x) << "the setting sun is red";
    sky->setSunAngles(float(60.0 * kDeg), 0.0f);
    const Vec3 afternoon = sky->getSunColor();
    // 93.885 degrees is where the air-mass formula divides by zero; past it, it has no value.
    for (double degrees : {90.5, 93.0, 93.885, 94.0, 120.0, 180.0}) {
        EXPECT_TRUE(std::isfinite(AtmosphereModel::relativeOpticalMass(float(degrees * kDeg)))) << degrees;
        sky->setSunAngles(float(degrees * kDeg), 0.0f);
        const Vec3 c = sky->getSunColor();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(c[i])) << degrees << " degrees, channel " << i;
            EXPECT_GE(c[i], 0.0f) << degrees << " degrees, channel " << i;
            // The horizon's colour is the ceiling for each channel. Without it, an air mass that
            // drops or turns negative past the formula's pole could give a sun that is finite but
            // bright again.
            EXPECT_LE(c[i], horizon[i]) << degrees << " degrees, channel " << i << ": brighter than at the horizon";
            EXPECT_LT(c[i], afternoon[i]) << degrees << " degrees, channel " << i;
        }
    }
}

TEST(AtmosphereModel, TurbidityBelowCleanAirIsRefused)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    // Below about 0.995 the aerosol terms turn negative: the sun would brighten through air.
    for (float turbidity : {0.99f, 0.5f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(sky->setTurbidity(turbidity)) << turbidity;
        // The default of 2 has to survive each refusal, as the same model goes through the whole
        // loop.
        EXPECT_EQ(sky->getTurbidity(), 2.0f);
    }
    EXPECT_TRUE(sky->setTurbidity(1.0f));
    // Accepting the turbidity changes no derived value yet. This call brings it into the Mie terms
    // and the next one into the sun colour, so the checks below look at clean air and not at the
    // default.
    sky->setMieFactor(0.7f);
    sky->setTimeOfDay(10.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(sky->getBetaMie()[c], 0.0f);
        EXPECT_LE(sky->getSunColor()[c], 1.0f);
    }
}

TEST(AtmosphereModel, TurbidityTakesEffectOnlyThroughTheRecomputingCalls)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    float before[32], after[32];
    sky->writeBlock(before);
    ASSERT_TRUE(sky->setTurbidity(6.0f));
    sky->writeBlock(after);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(before[i], after[i]) << "float " << i;
    // Writing the present value back changes no input but makes the model recompute its Mie terms
    // with the new turbidity. Float 24 of the block is the x of betaMie, member 6 at four floats
    // each.
    sky->setMieFactor(sky->getMieFactor());
    EXPECT_GT(sky->getBetaMie().x, 2.0f * before[24]);
    sky->setTimeOfDay(sky->getTimeOfDay());
    EXPECT_LT(sky->getSunColor().z, before[2]) << "hazier air dims the sun";
}

TEST(AtmosphereModel, BlockCarriesEveryValueAtItsOffset)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    sky->setSunIntensity(3.0f);
    sky->setDirectionalityFactor(0.75f);
    sky->setEyePosition(Vec3(1.0f, 2.0f, 3.0f));
    float block[32];
    // A filler the model does not produce here, so a float that writeBlock leaves out shows up,
    // including the unused fourth components, which must be 0.
    for (float& f : block)
        f = -99.0f;
    sky->writeBlock(block);
    // In the order of the block. Taking addresses works because the getters return references to
    // the model's members.
    const Vec3* members[8] = {&sky->getSunColor(), &sky->getSunPosition(), &sky->getSunDirection(),
                              &sky->getEyePosition(), &sky->getBetaRay(), &sky->getBetaRayTheta(),
                              &sky->getBetaMie(), &sky->getBetaMieTheta()};
    for (int m = 0; m < 8; ++m) {
        // Offsets are in bytes and a member takes four floats: member 3, the eye position, is at
        // byte 48, which is float 12.
        const int at = AtmosphereModel::memberOffset(m) / 4;
        EXPECT_EQ(at, 4 * m) << AtmosphereModel::memberName(m);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(block[at + c], (*members[m])[c]) << AtmosphereModel::memberName(m) << " " << c;
    }
    EXPECT_EQ(block[3], 3.0f) << "SunColor carries the intensity";
    for (int w : {7, 11, 15, 19, 23, 27})
        EXPECT_EQ(block[w], 0.0f) << "float " << w;
    // The ninth value has no vector of its own: byte 124 is float 31, the fourth component behind
    // betaMieTheta.
    EXPECT_EQ(AtmosphereModel::memberOffset(8), 124);
    EXPECT_EQ(block[31], 0.75f);
}

TEST(AtmosphereModel, RecordIsReadAndApplied)
{
    AtmosphereRecord record;
    record.sunIntensity = 1.5f;
    record.timeOfDay = 9.0f;
    record.turbidity = 3.0f;
    record.rayleighFactor = 2000.0f;
    record.mieFactor = 0.5f;
    record.julianDay = 200.0f;
    record.latitude = 0.7f;
    record.directionalityFactor = 0.8f;
    // The text behind the record makes an overlong read visible in the stream position.
    std::istringstream in(recordBytes(record) + "next");

    LogCapture log;
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    ASSERT_TRUE(sky->readFromStream(in, "data/Test.dat"));
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(in.tellg(), AtmosphereRecord::BYTES) << "the record is read whole and nothing more";

    RefPtr<AtmosphereModel> expected = new AtmosphereModel();
    // The same values through the setters, turbidity first and the time of day last, so both
    // recomputations see the final inputs. The results are then compared exactly.
    ASSERT_TRUE(expected->setTurbidity(3.0f));
    expected->setJulianDay(200.0f);
    expected->setLatitude(0.7f);
    expected->setRayleighFactor(2000.0f);
    expected->setMieFactor(0.5f);
    expected->setTimeOfDay(9.0f);
    EXPECT_EQ(sky->getSunIntensity(), 1.5f);
    EXPECT_EQ(sky->getDirectionalityFactor(), 0.8f);
    EXPECT_EQ(sky->getSunDirection(), expected->getSunDirection());
    EXPECT_EQ(sky->getSunColor(), expected->getSunColor());
    EXPECT_EQ(sky->getBetaRay(), expected->getBetaRay());
    EXPECT_EQ(sky->getBetaMie(), expected->getBetaMie());
    EXPECT_EQ(sky->getSunDistance(), 1000.0f) << "the record does not carry the sun's distance";
}

TEST(AtmosphereModel, ShortOrRefusedRecordLeavesTheModelAndSaysWhichFile)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    // Each record has one bad field and defaults elsewhere, so the logged reason can come from
    // that field alone.
    AtmosphereRecord hazeless, negative, broken;
    hazeless.turbidity = 0.9f;
    negative.mieFactor = -1.0f;
    broken.julianDay = nan;
    const std::string whole = recordBytes(AtmosphereRecord());
    const Case cases[] = {
        {"empty", "", "ends early"},
        {"one byte short", whole.substr(0, AtmosphereRecord::BYTES - 1), "ends early"},
        {"turbidity 0.9", recordBytes(hazeless), "turbidity"},
        {"negative Mie factor", recordBytes(negative), "negative"},
        {"NaN day", recordBytes(broken), "not a finite number"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        RefPtr<AtmosphereModel> sky = new AtmosphereModel();
        // A time set by hand: a reader that reset the model or applied part of the record before
        // refusing it would move the sun away from this state.
        sky->setTimeOfDay(11.0f);
        const Vec3 sun = sky->getSunDirection();
        std::istringstream in(c.bytes);
        EXPECT_FALSE(sky->readFromStream(in, "data/Broken.dat")) << c.what;
        ASSERT_EQ(log.lines().size(), 1u) << c.what << ":\n" << log.text();
        EXPECT_TRUE(log.contains("data/Broken.dat")) << log.text();
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_EQ(sky->getSunDirection(), sun) << c.what;
        EXPECT_EQ(sky->getTimeOfDay(), 11.0f) << c.what;
        EXPECT_EQ(sky->getTurbidity(), 2.0f) << c.what;
    }
}
