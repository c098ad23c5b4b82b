#pragma once

#include "core/Log.h"
#include "core/FunctionName.h"

#include <cstdlib>

// A broken invariant: report where and what to the log, then stop at once. The optional
// second argument says what the caller must fix, for the reader of the log:
//     ASSERT(m_ID != 0, "create() the buffer before binding it");
// Nothing runs after it: no cleanup, no terminate step.
#define ASSERT(condition, ...)                                                                                         \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            Log::instance().reportAssertion(__FILE__, kv::qualifiedFunctionName(__PRETTY_FUNCTION__).c_str(),          \
                                            __LINE__, #condition __VA_OPT__(, ) __VA_ARGS__);                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
