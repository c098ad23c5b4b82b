#pragma once

#include <string>

// What one live reload of a source did: `name` is what was reloaded (a program, a part),
// `message` the compiler's report when it failed, or its warnings when it did not.
struct ReloadResult
{
    std::string name;
    bool ok = false;
    std::string message;
};
