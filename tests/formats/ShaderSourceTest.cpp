#include "formats/ShaderSource.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// A shader folder on disk: "<temp>/shaders/" as the base directory.
class ShaderSourceTest : public ::testing::Test
{
protected:
    ShaderSourceTest() { m_source.setBaseDirectory(m_dir.path() + "/shaders/"); }

    void write(const std::string& name, const std::string& text) { m_dir.write("shaders/" + name, text); }
    std::string path(const std::string& name) const { return m_dir.path() + "/shaders/" + name; }

    // Loads a file of the folder; the text on success, "<failed>" otherwise.
    std::string load(const std::string& name)
    {
        std::string text;
        return m_source.load(path(name), text) ? text : "<failed>";
    }

    TempDir m_dir;
    ShaderSource m_source;
};
} // namespace

TEST_F(ShaderSourceTest, SourceWithoutIncludesIsUnchangedApartFromLineEnds)
{
    write("plain.vs", "#version 330\r\nvoid main() {}\r\n// a > b, \"#include \\\"x\\\"\", #include<x>\n");
    EXPECT_EQ(load("plain.vs"), "#version 330\nvoid main() {}\n// a > b, \"#include \\\"x\\\"\", #include<x>\n");
}

TEST_F(ShaderSourceTest, NestedIncludesExpandInPlaceKeepingTheRestOfTheLine)
{
    write("main.fs", "#version 330\n#include <lib/common.glsl> // after\nvoid main() {}\n");
    write("lib/common.glsl", "float a;\n#include <inner.glsl>\nfloat b;");
    write("inner.glsl", "float inner;");
    LogCapture log;
    EXPECT_EQ(load("main.fs"), "#version 330\nfloat a;\nfloat inner;\nfloat b; // after\nvoid main() {}\n");
    EXPECT_EQ(log.text(), "");
}

TEST_F(ShaderSourceTest, RepeatedIncludesAndIncludesInCommentsAllExpand)
{
    write("twice.vs", "#include <x.glsl>|#include <x.glsl>|/* #include <x.glsl> */");
    write("x.glsl", "X");
    EXPECT_EQ(load("twice.vs"), "X|X|/* X */");
}

TEST_F(ShaderSourceTest, TextIsCutAtTheFirstZeroByte)
{
    write("zero.vs", std::string("before\0after", 12));
    write("zinc.vs", "#include <zero.vs>!");
    EXPECT_EQ(load("zero.vs"), "before");
    EXPECT_EQ(load("zinc.vs"), "before!");
}

TEST_F(ShaderSourceTest, MissingOrEmptyFilesFailWithTheirLine)
{
    write("empty.vs", "");
    write("missing_include.vs", "a\n#include <nothere.glsl>\n");
    write("empty_include.vs", "#include <empty.vs>\n");
    write("deep.vs", "#include <missing_include.vs>\n");
    struct Case
    {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"absent.vs", "Unable to open shader: " + path("absent.vs")},
        {"empty.vs", "Unable to open shader: " + path("empty.vs")},
        {"missing_include.vs", "Unable to open shader include: " + path("nothere.glsl")},
        {"empty_include.vs", "Unable to open shader include: " + path("empty.vs")},
        {"deep.vs", "Unable to open shader include: " + path("nothere.glsl")},
        // A directory is not a shader: it reads as missing.
        {"", "Unable to open shader: " + path("")},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(load(c.file), "<failed>") << c.file;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.file;
    }
}

TEST_F(ShaderSourceTest, IncludeCyclesAreRefusedNamingTheChain)
{
    write("self.glsl", "a\n#include <self.glsl>\n");
    write("one.glsl", "#include <two.glsl>\n");
    write("two.glsl", "#include <three.glsl>\n");
    write("three.glsl", "#include <one.glsl>\n");
    write("main.vs", "#include <one.glsl>\n");
    write("selfmain.vs", "#include <selfmain.vs>\n");
    struct Case
    {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"self.glsl", "Shader include cycle: " + path("self.glsl") + " -> " + path("self.glsl")},
        {"selfmain.vs", "Shader include cycle: " + path("selfmain.vs") + " -> " + path("selfmain.vs")},
        {"main.vs", "Shader include cycle: " + path("main.vs") + " -> " + path("one.glsl") + " -> " + path("two.glsl") +
                        " -> " + path("three.glsl") + " -> " + path("one.glsl")},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(load(c.file), "<failed>") << c.file;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.file;
    }
}

TEST_F(ShaderSourceTest, UnterminatedAndEscapingIncludesAreRefused)
{
    m_dir.write("secret.glsl", "outside");
    struct Case
    {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"x\n#include <never closed", "Unterminated shader include in " + path("t.vs") + ": #include <never closed"},
        {"#include <next line\n> a > b\n", "Unterminated shader include in " + path("t.vs") + ": #include <next line"},
        {"#include <../secret.glsl>", "Shader include outside the base directory refused: <../secret.glsl> in " + path("t.vs")},
        {"#include <a/../../secret.glsl>",
         "Shader include outside the base directory refused: <a/../../secret.glsl> in " + path("t.vs")},
        {"#include <..>", "Shader include outside the base directory refused: <..> in " + path("t.vs")},
        {"#include <" + m_dir.path() + "/secret.glsl>",
         "Shader include outside the base directory refused: <" + m_dir.path() + "/secret.glsl> in " + path("t.vs")},
        {"#include <>", "Shader include outside the base directory refused: <> in " + path("t.vs")},
    };
    for (const Case& c : cases) {
        write("t.vs", c.text);
        LogCapture log;
        EXPECT_EQ(load("t.vs"), "<failed>") << c.text;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.text;
    }

    // Dots inside a name are no escape.
    write("..dots/x..y", "fine");
    write("u.vs", "#include <..dots/./x..y>");
    EXPECT_EQ(load("u.vs"), "fine");
}

TEST(ShaderSource, FansOfIncludesAreBounded)
{
    // Each level includes the next twice: 2^13 includes with no text of their own.
    std::map<std::string, std::string> files;
    for (int i = 0; i < 13; ++i)
        files["b/" + std::to_string(i)] = "#include <" + std::to_string(i + 1) + ">#include <" + std::to_string(i + 1) + ">";
    files["b/13"] = "leaf";
    files["big.vs"] = "#include <big>#include <big>#include <big>#include <big>#include <big>";
    files["b/big"] = std::string(4 << 20, 'x');
    ShaderSource source([&](const std::string& path) {
        auto it = files.find(path);
        return it == files.end() ? std::string() : it->second;
    });
    source.setBaseDirectory("b/");
    LogCapture log;
    std::string text;
    EXPECT_FALSE(source.load("b/0", text));
    EXPECT_FALSE(source.load("big.vs", text));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Shader source b/0 expands more than 4096 includes",
                                                     "Shader source big.vs grows past 16777216 bytes through its includes"}));
    EXPECT_TRUE(text.empty());

    files["b/2"] = "#include <13>";
    EXPECT_TRUE(source.load("b/0", text));
    EXPECT_EQ(text, "leafleafleafleaf");
}
