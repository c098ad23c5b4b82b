#pragma once

#include <string>

// One SHA-256 over a data tree: every file's path inside the tree, size and bytes, in path
// order, links followed. Machines that render parts of one video compare it, so a picture
// made with other data never joins the rest. Empty, with `error` set, when a file cannot be read.
std::string dataChecksum(const std::string& directory, std::string& error);
