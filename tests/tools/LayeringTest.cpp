// The engine's layers over the real tree, and the checker itself on a planted fixture.
#include "layering/LayerCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(Layering, TheTreeKeepsItsLayers)
{
    const std::vector<std::string> problems = layering::check(KV_SOURCE_DIR);
    // Joined into one string so that a failing run prints the whole list at once.
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(Layering, PlantedViolationsAreEachFound)
{
    // The process id keeps simultaneous runs out of each other's tree. The removal clears files
    // left under the same name, which could add findings.
    const fs::path root = fs::path(::testing::TempDir()) / ("layering_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The unnamed stream closes at the end of its statement, so the text is written out before the
    // checker reads the tree.
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("src/core/Log.h", "#pragma once\n");
    write("src/math/Vec.h", "#include \"core/Log.h\"\n// glClear( in a comment is fine\n");
    write("src/math/Bad.h", "#include \"rend/Device.h\"\n");
    // Neither line is a violation: rend may call GL, and math lies below it.
    write("src/rend/Device.cpp", "#include \"math/Vec.h\"\nvoid f() { glClear(0); }\n");
    write("src/io/Show.cpp", "#include \"parts/Space.h\"\n");
    write("src/scenegraph/Draw.cpp", "void g() { glDrawArrays(0, 0, 3); }\n");
    write("demo/parts/Space.cpp", "void h() {\n  glUseProgram(1);\n}\n");
    write("src/extra/Thing.cpp", "\n");
    write("src/formats/Mesh.h", "#include \"math/Vec.h\"\n#include \"rend/Device.h\"\n");
    write("demo/showformats/Scene.cpp",
          "#include \"showformats/Scene.h\"\n#include \"formats/Mesh.h\"\n#include \"parts/Space.h\"\n"
          "#include \"rend/Device.h\"\n");
    // No finding is expected for this header: demo/parts may include showformats and rend, while
    // showformats may include neither parts nor rend.
    write("demo/parts/Space.h", "#include \"showformats/Scene.h\"\n#include \"rend/Device.h\"\n");

    const std::vector<std::string> problems = layering::check(root);
    const std::vector<std::string> expected = {
        "demo/parts/Space.cpp:2: a GL call outside src/rend",
        "demo/showformats/Scene.cpp:3: the show's formats include parts, more than core, math and formats",
        "demo/showformats/Scene.cpp:4: the show's formats include rend, more than core, math and formats",
        "src/extra/Thing.cpp:0: src/extra is not a declared module",
        "src/formats/Mesh.h:2: formats includes rend, a module above it",
        "src/io/Show.cpp:1: the engine includes \"parts/Space.h\", which is not an engine module",
        "src/math/Bad.h:1: math includes rend, a module above it",
        "src/scenegraph/Draw.cpp:1: a GL call outside src/rend",
    };
    EXPECT_EQ(problems, expected);
    fs::remove_all(root);
}
