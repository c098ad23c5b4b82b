#pragma once

#include "core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// Runs `statement` in a child process and expects it to stop on the assertion whose
// text is `expression`, after writing `before` (a whole log line) if that is not empty.
// The child is a fresh run of the test (threadsafe style): forking a process that holds
// llvmpipe's worker threads is not safe. The child logs to a file named after its parent
// process, the test and the line, so parallel runs never share one.
#define EXPECT_ASSERTION_AFTER(statement, expression, before)                                 \
    do {                                                                                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                        \
        const ::testing::TestInfo* kvTest = ::testing::UnitTest::GetInstance()->current_test_info(); \
        auto kvAssertLog = [kvTest](pid_t owner) {                                             \
            return ::testing::TempDir() + "kv_assertion_" + std::to_string(owner) + "_" +     \
                   kvTest->test_suite_name() + "_" + kvTest->name() + "_" + std::to_string(__LINE__) + ".log"; \
        };                                                                                     \
        EXPECT_DEATH(                                                                          \
            {                                                                                  \
                Log::destroy();                                                                \
                Log::instance().open(kvAssertLog(getppid()).c_str());                          \
                statement;                                                                     \
            },                                                                                 \
            "");                                                                               \
        std::ifstream kvIn(kvAssertLog(getpid()));                                             \
        std::stringstream kvText;                                                              \
        kvText << kvIn.rdbuf();                                                                \
        std::remove(kvAssertLog(getpid()).c_str());                                            \
        const std::string kvBefore = before;                                                   \
        const std::string kvLog = "\n" + kvText.str();                                         \
        const size_t kvAt = kvLog.find(std::string("\n\t") + (expression) + "\n");            \
        EXPECT_NE(kvAt, std::string::npos)                                                     \
            << "expected the assertion \"" << (expression) << "\", the log holds:\n" << kvText.str(); \
        if (!kvBefore.empty()) {                                                               \
            EXPECT_NE(kvLog.substr(0, kvAt).find("\n" + kvBefore + "\n"), std::string::npos)   \
                << "expected \"" << kvBefore << "\" before the assertion, the log holds:\n" << kvText.str(); \
        }                                                                                      \
    } while (0)

#define EXPECT_ASSERTION(statement, expression) EXPECT_ASSERTION_AFTER(statement, expression, "")
