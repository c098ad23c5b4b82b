#include "app/CommandLine.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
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
    const std::string version = std::string("tessarine ") + TESSARINE_VERSION + "\n";
    ASSERT_TRUE(usage.starts_with("Usage: tessarine [options]\n")) << usage;
    ASSERT_TRUE(std::regex_match(version, std::regex("tessarine [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version;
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
        {{"--version"}, 0, version, ""},
        {{"--bogus"}, 2, "", "tessarine: unknown option \"--bogus\"\n\n" + usage},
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
