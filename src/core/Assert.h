#pragma once

#include "core/Log.h"
#include "core/FunctionName.h"

#include <cstdlib>

// A broken invariant: report where and what to the log, then stop at once.
// Nothing runs after it: no cleanup, no terminate step.
#define ASSERT(condition)                                                                    \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            Log::instance().reportAssertion(__FILE__,                                        \
                kv::qualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __LINE__, #condition); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)
