// The hand-over between parts, live: a short window of the show across each boundary plays to
// its end, draws both parts on the way and leaves no GL error in the log.
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <string>

TEST(PartBoundary, EachHandOverPlaysBothPartsWithoutAGLError)
{
    const struct
    {
        const char* start;
        const char* end;
        const char* before;
        const char* after;
    } windows[] = {
        {"188", "196", "Space ", "WaterIsland "},
        {"396", "404", "WaterIsland ", "Awakening "},
        {"524", "532", "Awakening ", "ChargeAndBlast "},
        {"652", "660", "ChargeAndBlast ", "Vondrel "},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(w.start) + " to " + w.end);
        TempDir dir;
        linkDataTree(dir.path());
        ProgramRunner program;
        ASSERT_TRUE(program.start({"--headless", "--size", "64x36", "--start-beat", w.start, "--end-beat", w.end},
                                  dir.path()));
        ASSERT_EQ(program.wait(180), 0) << program.standardError();
        // Standard error is no terminal here: one progress line per part drawn.
        const std::string progress = program.standardError();
        const size_t before = progress.find(w.before), after = progress.find(w.after);
        EXPECT_NE(before, std::string::npos) << progress;
        EXPECT_NE(after, std::string::npos) << progress;
        EXPECT_LT(before, after) << progress;
        const std::string log = readTextFile(dir.file("log.txt"));
        EXPECT_EQ(log.find(" : GL_"), std::string::npos) << log;
        EXPECT_TRUE(log.ends_with("Application has quit\n")) << log;
    }
}
