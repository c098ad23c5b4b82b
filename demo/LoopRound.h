#pragma once

#include <string>

// --loop plays the show round after round for hours; what each round starts with must stay
// flat: the memory the process holds now and the GL objects alive.
namespace LoopRound {
// The process's resident memory now, in MiB (0 when the system does not say).
double residentMemoryMiB();
// The log line of round `round`'s start: "Round 2 starts: resident memory 301.2 MiB; GL
// objects: 2301 (412 buffers, ...)".
std::string describeStart(int round);
} // namespace LoopRound
