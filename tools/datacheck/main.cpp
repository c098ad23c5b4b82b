// Checks a data tree against what the show needs of every file and says what is wrong where.
#include "Checks.h"

#include "core/Log.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: datacheck DATA_DIR\n");
        return 2;
    }
    // The engine's readers explain a refusal in the log; here that is the terminal.
    Log::instance().open("/dev/stderr");
    Report report;
    checkAll(argv[1], report);
    for (const std::string& problem : report.problems())
        std::printf("%s\n", problem.c_str());
    std::printf("datacheck: %d files checked, %zu problems\n", report.filesChecked(), report.problems().size());
    return report.ok() ? 0 : 1;
}
