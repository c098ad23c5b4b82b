// Compiles the readable part parameters (data/params/<Part>.params) into the binary files
// the parts read (<data dir>/<Part>.dat): every part's, or the one part named.
#include "ParamSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: paramgen SOURCE_DIR DATA_DIR [PART]\n");
        return 2;
    }
    // An empty PART argument counts as none, so it compiles every part.
    const std::string only = argc == 4 ? argv[3] : "";
    bool ok = true;
    bool found = only.empty();
    for (const PartLayout& layout : partLayouts()) {
        if (!only.empty() && layout.part != only)
            continue;
        // Set before the source is opened, so a known part with an unreadable file isn't also
        // reported as an unknown name.
        found = true;
        std::string sourcePath = std::string(argv[1]) + "/" + layout.part + ".params";
        std::ifstream in(sourcePath);
        if (!in) {
            std::fprintf(stderr, "paramgen: cannot read %s\n", sourcePath.c_str());
            // A failure is only recorded, so the remaining parts still compile and one run reports
            // each broken one.
            ok = false;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        ParamSource source;
        std::string error;
        // A failed parse skips the write, so `error` holds the message of the step that failed.
        if (!parseParamSource(text.str(), sourcePath, source, error) ||
            !writeParamFile(source, layout, std::string(argv[2]) + "/" + layout.part + ".dat", error)) {
            std::fprintf(stderr, "paramgen: %s\n", error.c_str());
            ok = false;
        }
    }
    if (!found) {
        std::fprintf(stderr, "paramgen: no part is called %s\n", only.c_str());
        ok = false;
    }
    // 1 means some part failed or the name is unknown; wrong usage returned 2 earlier.
    return ok ? 0 : 1;
}
