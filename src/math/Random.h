#pragma once

#include <cstdint>

// Deterministic integer picks: three steps of the classic 32-bit linear congruential
// recurrence per call, packed into one signed value. Bit 20 of a result is always zero.
int32_t nextRandom(uint32_t& state);
