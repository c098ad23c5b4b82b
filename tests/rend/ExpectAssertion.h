#pragma once

#include "app/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Runs `statement` in a child process and expects it to stop on the assertion whose
// text is `expression`. The child is a fresh run of the test (threadsafe style): forking
// a process that holds llvmpipe's worker threads is not safe.
#define EXPECT_ASSERTION(statement, expression)                                                \
    do {                                                                                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                        \
        const std::string kvAssertLog = ::testing::TempDir() + "kv_expected_assertion.log";    \
        std::remove(kvAssertLog.c_str());                                                      \
        EXPECT_DEATH(                                                                          \
            {                                                                                  \
                Log::destroy();                                                                \
                Log::instance().open(kvAssertLog.c_str());                                     \
                statement;                                                                     \
            },                                                                                 \
            "");                                                                               \
        std::ifstream kvIn(kvAssertLog);                                                       \
        std::stringstream kvText;                                                              \
        kvText << kvIn.rdbuf();                                                                \
        EXPECT_NE(kvText.str().find(std::string("\n\t") + (expression) + "\n"), std::string::npos) \
            << "expected the assertion \"" << (expression) << "\", the log holds:\n"          \
            << kvText.str();                                                                   \
    } while (0)
