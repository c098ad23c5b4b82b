/*
 * Reads the sky and sea records out of each part's binary parameter file and compares a few values
 * with the expected ones. The records follow one another in a single stream, so each read starts
 * where the last one stopped and the order of reads must match the file.
 */
#include "effects/AtmosphereModel.h"
#include "effects/WaterModel.h"
#include "formats/EnvelopeRecord.h"
#include "math/Envelope.h"
#include "showformats/CompositeRecord.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(PartRecords, EveryPartsSkyAndSeaAreReadFromItsParameterFile)
{
    // Where each part keeps its records, and a few values of its readable source in data/params.
    struct Case
    {
        const char* part;
        bool envelopeBetween; // the time-of-day envelope sits between sky and sea
        bool sea;
        float timeOfDay, latitude, turbidity;
        // Compared only for parts with a sea; the 0 for Space is a filler.
        int32_t direction0;
    };
    const Case cases[] = {
        {"Space", false, false, 6.6f, 0.8f, 2.0f, 0},
        {"WaterIsland", false, true, 9.0f, 0.75f, 1.8f, 0},
        {"Awakening", true, true, 15.0f, 0.7f, 3.5f, 0},
        {"ChargeAndBlast", true, true, 17.0f, 0.7f, 1.8f, 1},
        {"Vondrel", false, true, 18.6f, 0.7f, 3.8f, 2},
    };
    for (const Case& c : cases) {
        const std::string path = builtDataPath() + "/" + c.part + ".dat";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // The file opens with a composite record of fixed size, which is skipped unread.
        in.seekg(CompositeRecord::BYTES);
        LogCapture log;
        RefPtr<AtmosphereModel> sky = new AtmosphereModel();
        ASSERT_TRUE(sky->readFromStream(in, path)) << log.text();
        // Compared exactly, so the file has to hold the same float as the literal in the table.
        EXPECT_EQ(sky->getTimeOfDay(), c.timeOfDay) << c.part;
        EXPECT_EQ(sky->getLatitude(), c.latitude) << c.part;
        EXPECT_EQ(sky->getTurbidity(), c.turbidity) << c.part;
        // Every part's sky opens in daylight.
        EXPECT_LT(sky->getSunDirection().y, 1.0f) << c.part;
        EXPECT_GT(sky->getSunDirection().y, 0.0f) << c.part << " at " << c.timeOfDay << " h";
        if (c.envelopeBetween) {
            // Read to bring the stream to the sea record; without it the sea would be read from
            // the envelope's bytes. Its contents are not checked.
            RefPtr<Envelope> timeOfDay = new Envelope();
            ASSERT_TRUE(readEnvelopeRecord(in, *timeOfDay)) << c.part << ": " << log.text();
        }
        if (c.sea) {
            RefPtr<WaterModel> sea = new WaterModel();
            ASSERT_TRUE(sea->readFromStream(in, path)) << log.text();
            EXPECT_EQ(sea->getWaves().direction[0], c.direction0) << c.part;
            EXPECT_GT(sea->getAmplitude(1), 0.0f) << c.part;
        }
        EXPECT_EQ(log.text(), "") << c.part;
    }
}
