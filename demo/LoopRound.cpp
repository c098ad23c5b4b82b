/*
 * Reads the process's resident memory and a census of GL objects, and puts both into one line per
 * round, so that growth shows when the lines are compared.
 */
#include "LoopRound.h"

#include "rend/GLObjectCensus.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace LoopRound {

double residentMemoryMiB()
{
    // Pages: the whole program, then the resident part.
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0.0;
    // 25600 resident pages of 4096 bytes give 100 MiB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string describeStart(int round)
{
    // One census serves both the total and the breakdown, so they describe the same moment.
    const GLObjectCensus census = GLObjectCensus::take();
    char memory[64];
    std::snprintf(memory, sizeof memory, "%.1f MiB", residentMemoryMiB());
    return "Round " + std::to_string(round) + " starts: resident memory " + memory +
           "; GL objects: " + std::to_string(census.total()) + " (" + census.describe() + ")";
}

} // namespace LoopRound
