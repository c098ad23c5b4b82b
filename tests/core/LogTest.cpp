/*
 * Drives the process-wide Log and compares the exact text it writes for sections, formatted lines
 * and failed assertions. Tests of normal output read it back through a LogCapture, while those
 * about a missing file or a dying process call destroy() and open() themselves. Section depth
 * lives in the shared instance, so it carries over from call to call within a test.
 */
#include "core/Assert.h"
#include "core/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

TEST(Log, SectionWithOneLineGivesThreeLines)
{
    LogCapture log;
    Log::instance().beginSection("initiate");
    Log::instance().writeLine("loading");
    Log::instance().endSection("initiate");
    EXPECT_EQ(log.lines(), (Lines{"[ initiate ]", "\tloading", "[ initiate ]"}));
}

// A heading is written before the depth rises and its closing line after the depth falls, so the
// pair lines up: "[ b ]" has one tab both times, "x" has two.
TEST(Log, NestedSectionsIndentByOneTabEach)
{
    LogCapture log;
    Log& l = Log::instance();
    l.beginSection("a");
    l.beginSection("b");
    l.writeLine("x");
    l.endSection("b");
    l.endSection("a");
    EXPECT_EQ(log.lines(), (Lines{"[ a ]", "\t[ b ]", "\t\tx", "\t[ b ]", "[ a ]"}));
}

TEST(Log, AssertionReportIndentsLocationAndExpression)
{
    LogCapture log;
    Log& l = Log::instance();
    l.beginSection("a");
    l.beginSection("b");
    l.reportAssertion("demo/ForwardScene.cpp", "ForwardScene::onUpdate", 42, "m_scene != 0");
    EXPECT_EQ(log.lines(), (Lines{"[ a ]", "\t[ b ]", "\t\tdemo/ForwardScene.cpp : ForwardScene::onUpdate +42",
                                  "\t\t\tm_scene != 0"}));
}

// The depth may go below zero: "x" takes it to -1, "y" back to 0 and "z" to 1. Only then does a
// tab appear.
TEST(Log, UnbalancedEndSectionWritesWithoutIndentationUntilPositive)
{
    LogCapture log;
    Log& l = Log::instance();
    l.endSection("x");
    l.writeLine("at -1");
    l.beginSection("y");
    l.beginSection("z");
    l.writeLine("at 1");
    EXPECT_EQ(log.lines(), (Lines{"[ x ]", "at -1", "[ y ]", "[ z ]", "\tat 1"}));
}

TEST(Log, FormattedLinesAreCutAt2047Characters)
{
    struct Case
    {
        size_t length;
        size_t written;
    };
    // 2047 characters are the longest text kept whole; at 2048 the last one is lost.
    for (Case c : {Case{10, 10}, Case{2047, 2047}, Case{2048, 2047}, Case{3000, 2047}}) {
        LogCapture log;
        std::string text(c.length, 'x');
        Log::instance().writeFormatted("%s", text.c_str());
        Lines lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.length;
        EXPECT_EQ(lines[0].size(), c.written) << c.length;
    }
}

TEST(Log, AfterDestroyANewLogWritesNothing)
{
    LogCapture log;
    Log::instance().writeLine("before");
    Log::destroy();
    // instance() makes a new log after destroy(), but one without an open file, so this line
    // reaches no output.
    Log::instance().writeLine("after");
    EXPECT_FALSE(Log::instance().isOpen());
    EXPECT_EQ(log.lines(), (Lines{"before"}));
}

TEST(Log, UnwritableFileDropsEveryWrite)
{
    Log::destroy();
    EXPECT_FALSE(Log::instance().open("/nonexistent-dir/log.txt"));
    Log::instance().writeLine("lost");
    Log::instance().beginSection("lost");
    // Depth is counted even when nothing can be written, so begin and end calls stay paired.
    EXPECT_EQ(Log::instance().depth(), 1);
    Log::destroy();
}

TEST(AssertDeathTest, FailedAssertionReportsLocationExpressionAndFixThenStops)
{
    struct Case
    {
        bool withFix;
        const char* expected;
    };
    for (const Case& c :
         {Case{false, "\n\tm_scene != 0\n"}, Case{true, "\n\tm_scene != 0\n\tcreate the scene before updating it\n"}}) {
        std::string path = testing::TempDir() + "assert_log.txt";
        // The statement dies in a child process, so the log file carries the report back. The
        // empty pattern accepts any error output, and an abort from a failed open would count as a
        // death too; the checks on the file's text tell the two apart.
        EXPECT_DEATH(
            {
                Log::destroy();
                if (!Log::instance().open(path.c_str()))
                    std::abort();
                int m_scene = 0;
                if (c.withFix)
                    ASSERT(m_scene != 0, "create the scene before updating it");
                else
                    ASSERT(m_scene != 0);
            },
            "");
        std::FILE* f = std::fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buffer[512] = {};
        size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
        std::fclose(f);
        std::string text(buffer, n);
        // GoogleTest turns TEST(A, B) into a class A_B_Test with a TestBody method, which gives
        // this name. The text stops at the plus sign, so moving the assertion to another line does
        // not break the test.
        EXPECT_NE(text.find("tests/core/LogTest.cpp : "
                            "AssertDeathTest_FailedAssertionReportsLocationExpressionAndFixThenStops_Test::TestBody +"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(text.find("create the scene") != std::string::npos, c.withFix) << text;
    }
}

TEST(Log, LastMessageIsTheLastLineWrittenNotASection)
{
    LogCapture log;
    Log& l = Log::instance();
    l.beginSection("initiate");
    l.writeLine("Unable to open texture: data/textures/foam.jpg");
    l.endSection("initiate");
    // The closing section line was written after this message and still did not replace it.
    EXPECT_EQ(l.lastMessage(), "Unable to open texture: data/textures/foam.jpg");
    l.writeFormatted("Wrote %d frames", 7);
    EXPECT_EQ(l.lastMessage(), "Wrote 7 frames");
}
