#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>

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
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* stderrText;
    };
    const Case cases[] = {
        {{"--help"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"--bogus"}, 2, "tessarine: unknown option \"--bogus\""},
        {{"--samples", "3"}, 2, "--samples takes 1, 2, 4 or 8"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ProgramRunner program;
        ASSERT_TRUE(program.start(c.args, dir.path()));
        EXPECT_EQ(program.wait(30), c.status) << c.args[0];
        EXPECT_NE(program.standardError().find(c.stderrText), std::string::npos) << program.standardError();
    }
}
