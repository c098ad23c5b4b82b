// Writes the show's six scene files into <data dir>/scenes.
#include "SceneKit.h"
#include "Scenes.h"
#include "core/Log.h"
#include "showformats/LightwaveSceneWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenegen DATA_DIR\n");
        return 2;
    }
    // The engine's writers explain a refusal in the log; here that is the terminal.
    Log::instance().open("/dev/stderr");
    std::string dir = std::string(argv[1]) + "/scenes";
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (const scene::SceneFile& file : scene::sceneFiles()) {
        if (!LightwaveSceneWriter::save(dir + "/" + file.name, file.build(), scene::kTempo)) {
            std::fprintf(stderr, "scenegen: cannot write %s\n", file.name.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
