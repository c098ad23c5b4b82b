#include "math/Random.h"

namespace {
uint32_t step(uint32_t s)
{
    return s * 0x41C64E6Du + 0x3039u;
}
} // namespace

int32_t nextRandom(uint32_t& state)
{
    uint32_t s1 = step(state);
    uint32_t s2 = step(s1);
    uint32_t s3 = step(s2);
    state = s3;
    // The first field is shifted by 11, not 10: existing sequences depend on that gap at bit 20.
    uint32_t result = ((((s1 >> 16) & 0x7FFu) << 11) ^ ((s2 >> 16) & 0x3FFu)) << 10;
    result ^= (s3 >> 16) & 0x3FFu;
    return int32_t(result);
}
