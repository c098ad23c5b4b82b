#pragma once

#include "Report.h"

#include <string>

// Checks a data tree against what the show's code needs of every file. Each check reads
// the files with the engine's own readers.
void checkParameterFiles(const std::string& dataDir, Report& report);
void checkSceneFiles(const std::string& dataDir, Report& report);
void checkMeshFiles(const std::string& dataDir, Report& report);
void checkImageFiles(const std::string& dataDir, Report& report);
void checkMusic(const std::string& dataDir, Report& report);
void checkAll(const std::string& dataDir, Report& report);
