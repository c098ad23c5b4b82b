#include "app/CommandLine.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include "DataChecksum.h"

#include <csignal>
#include <filesystem>
#include <regex>

TEST(Program, HeadlessRunEndsCleanlyOnSigtermAndSigint)
{
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        linkDataTree(dir.path());
        ProgramRunner program;
        ASSERT_TRUE(program.start({"--headless", "--size", "160x90"}, dir.path()));
        ASSERT_TRUE(waitForFileText(dir.file("log.txt"), "[ initiate ]", 60)) << readTextFile(dir.file("log.txt"));
        program.signal(sig);
        EXPECT_EQ(program.wait(60), 0) << program.standardError();
        std::string log = readTextFile(dir.file("log.txt"));
        EXPECT_NE(log.find("\tGL_RENDERER: llvmpipe"), std::string::npos) << log;
        EXPECT_NE(log.find("[ egl ]"), std::string::npos);
        EXPECT_NE(log.find("Got quit signal\n"), std::string::npos);
        EXPECT_NE(log.find("[ terminate ]"), std::string::npos);
        EXPECT_TRUE(log.ends_with("Application has quit\n")) << log;
    }
}

TEST(Program, CommandLineAnswers)
{
    const std::string usage = CommandLine::usage();
    ASSERT_TRUE(usage.starts_with("Usage: tessarine [options]\n")) << usage;
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string standardOutput; // exactly
        std::string standardError;  // exactly
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        // The whole show at 30 and at 60 frames per second; a stretch at 10 from beat 718.
        {{"--frame-count"}, 0, "8100\n", ""},
        {{"--frame-count", "--fps", "60"}, 0, "16200\n", ""},
        {{"--frame-count", "--fps", "10", "--start-beat", "718", "--end-beat", "720"}, 0, "8\n", ""},
        {{"--bogus"}, 2, "", "tessarine: unknown option \"--bogus\"\n\n" + usage},
        {{"--capture", "v.mp4", "--start-beat", "719", "--segment", "100:200"}, 2, "",
         "tessarine: the capture holds 12 frames: none of them to render\n"},
        {{"--samples", "3"}, 2, "", "tessarine: --samples takes 1, 2, 4 or 8 (got \"3\")\n\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        TempDir dir;
        ProgramRunner program;
        ASSERT_TRUE(program.start(c.args, dir.path()));
        EXPECT_EQ(program.wait(30), c.status);
        EXPECT_EQ(program.standardOutput(), c.standardOutput);
        EXPECT_EQ(program.standardError(), c.standardError);
    }
}

// What machines sharing a capture compare: the version with the build it was made from, and the
// data tree's checksum, worked out from the tree the program runs with.
TEST(Program, ReportsItsBuildAndTheChecksumOfItsData)
{
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner program;
    ASSERT_TRUE(program.start({"--version", "--data-checksum"}, dir.path()));
    ASSERT_EQ(program.wait(60), 0) << program.standardError();
    std::string error;
    const std::string checksum = dataChecksum(builtDataPath(), error);
    ASSERT_EQ(checksum.size(), 64u) << error;
    const std::regex answer("tessarine ([0-9]+\\.[0-9]+\\.[0-9]+) \\(build ([0-9a-f]{12}(\\+[0-9a-f]{8})?|unknown)\\)\n"
                            "([0-9a-f]{64})\n");
    std::smatch match;
    const std::string output = program.standardOutput();
    ASSERT_TRUE(std::regex_match(output, match, answer)) << output;
    EXPECT_EQ(match[1].str(), TESSARINE_VERSION);
    EXPECT_EQ(match[4].str(), checksum);

    // Without a data tree there is nothing to vouch for.
    TempDir empty;
    ProgramRunner none;
    ASSERT_TRUE(none.start({"--data-checksum", "--data", empty.file("nothing")}, empty.path()));
    EXPECT_EQ(none.wait(60), 1);
    EXPECT_EQ(none.standardOutput(), "");
    EXPECT_NE(none.standardError().find("tessarine: no data folder"), std::string::npos)
        << none.standardError();
}

// A capture cut short is no video: the run fails and says how far it got.
TEST(Program, CaptureStoppedBySignalFails)
{
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner program;
    ASSERT_TRUE(program.start({"--headless", "--size", "32x18", "--capture", "v.nut", "--lossless", "--start-beat", "300"},
                              dir.path()));
    // Signalled once frames are being encoded: the encoder has begun the file, under its
    // partial name.
    ASSERT_TRUE(waitForFileText(dir.file("v.partial.nut"), "nut/multimedia container", 120))
        << readTextFile(dir.file("log.txt"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(60), 1) << program.standardError();
    EXPECT_TRUE(std::regex_search(program.standardError(), std::regex("tessarine: the capture stopped after [0-9]+ of 4725 frames")))
        << program.standardError();
    // Nothing half-written is left to be taken for a video.
    EXPECT_FALSE(std::filesystem::exists(dir.file("v.nut")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("v.partial.nut")));
}
