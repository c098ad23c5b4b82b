/*
 * Runs the five checks in turn, all adding to the one report.
 */
#include "Checks.h"

void checkAll(const std::string& dataDir, Report& report)
{
    checkParameterFiles(dataDir, report);
    checkSceneFiles(dataDir, report);
    checkMeshFiles(dataDir, report);
    checkImageFiles(dataDir, report);
    checkMusic(dataDir, report);
}
