#pragma once

#include <string>

// Temporary files of tests and benchmarks: under $TMPDIR (else /tmp), each with a name no other
// run, concurrent or not, can take. Empty paths when the folder cannot be written.

// A new empty file named `prefix` and six random characters.
std::string makeTemporaryFile(const std::string& prefix);
// A new empty folder named the same way.
std::string makeTemporaryDirectory(const std::string& prefix);
