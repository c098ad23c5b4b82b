// Live reload of shaders from disk: a saved change relinks the programs that read the file,
// a mistake keeps the running program and says what the compiler said.
#include "io/FileWatcher.h"
#include "io/ProgramLibrary.h"
#include "io/ProgramReloader.h"
#include "io/ShaderLoader.h"
#include "rend/Device.h"
#include "rend/PrimitiveType.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <array>
#include <chrono>
#include <filesystem>

namespace {

// One triangle that covers the whole view, made from gl_VertexID alone so that no vertex buffer is
// needed: the ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3).
const char* kVertex = R"(#version 330 core
void main()
{
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

std::string colourInclude(const char* rgb)
{
    return std::string("vec3 probeColour() { return vec3(") + rgb + "); }\n";
}

// Gain has no initial value, so GLSL starts it at 0 and the probe draws black until it is set. A
// relink that lost the uniform would therefore show up in the pixel.
const char* kProbeFragment = R"(#version 330 core
#include <common/colour.glsl>
uniform float Gain;
out vec4 fragColor;
void main() { fragColor = vec4(probeColour() * Gain, 1.0); }
)";

// Saves a file as an editor would, with a time stamp clearly after the last one, so the
// test does not depend on the file system's time resolution.
void save(const TempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.file(name);
    // The overload with an error code does not throw for a file that does not exist yet. In that
    // case the error is set and the new file keeps the time of its writing.
    std::error_code error;
    const auto before = std::filesystem::last_write_time(path, error);
    dir.write(name, text);
    if (!error)
        std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
}

} // namespace

TEST(FileWatcher, ReportsChangedFilesOnceAndMissingOnesWhenTheyReturn)
{
    TempDir dir;
    dir.write("a.txt", "one");
    dir.write("b.txt", "two");
    FileWatcher watcher;
    watcher.watch(dir.file("a.txt"));
    watcher.watch(dir.file("b.txt"));
    // Watching a path where no file exists yet is allowed. It stays out of the results until the
    // file appears.
    watcher.watch(dir.file("later.txt"));
    EXPECT_TRUE(watcher.poll().empty()) << "nothing changed since watch";

    save(dir, "a.txt", "one!");
    EXPECT_EQ(watcher.poll(), (std::vector<std::string>{dir.file("a.txt")}));
    EXPECT_TRUE(watcher.poll().empty()) << "reported once";

    // Same size, new time.
    save(dir, "b.txt", "owt");
    EXPECT_EQ(watcher.poll(), (std::vector<std::string>{dir.file("b.txt")}));

    // A file replaced by removing and writing anew is read once it is back.
    std::filesystem::remove(dir.file("a.txt"));
    EXPECT_TRUE(watcher.poll().empty());
    // The text is the same as before the removal, yet the file must be reported, so equal content
    // is no ground for leaving it out.
    dir.write("a.txt", "one!");
    dir.write("later.txt", "new");
    EXPECT_EQ(watcher.poll(), (std::vector<std::string>{dir.file("a.txt"), dir.file("later.txt")}));
}

// Puts three programs into the shared ProgramLibrary: probe, whose fragment shader reads the
// colour include, plain, which at first includes nothing, and inline, which has no files. The
// tests then edit the files under shaders(), poll a ProgramReloader and look at the results, the
// log and a drawn pixel.
class ProgramReloaderTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_dir.write("shaders/probe.vs", kVertex);
        m_dir.write("shaders/probe.fs", kProbeFragment);
        m_dir.write("shaders/common/colour.glsl", colourInclude("1.0, 0.0, 0.0"));
        m_dir.write("shaders/plain.vs", kVertex);
        m_dir.write("shaders/plain.fs", "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        ShaderLoader loader;
        // Includes in angle brackets are looked up from this directory, so <common/colour.glsl>
        // means shaders/common/colour.glsl.
        loader.setBaseDirectory(shaders());
        for (const char* name : {"probe", "plain"}) {
            RefPtr<Program> program = new Program();
            program->setName(name);
            program->setVertexShader(loader.load(shaders() + name + ".vs", Shader::STAGE_VERTEX));
            program->setFragmentShader(loader.load(shaders() + name + ".fs", Shader::STAGE_FRAGMENT));
            ASSERT_TRUE(program->compile());
            ProgramLibrary::instance().add(name, program);
        }
        // Built in code, with no files: not watched.
        ProgramLibrary::instance().add("inline", new Program());
        m_device = new Device();
    }
    // The library is a singleton, and it refuses a second object under a name it already holds. If
    // it were left filled, the next SetUp could not add its own probe and plain.
    void TearDown() override
    {
        m_device->resetDevice();
        m_device = nullptr;
        ProgramLibrary::destroyInstance();
    }

    std::string shaders() const { return m_dir.path() + "/shaders/"; }

    // The centre pixel drawn with the probe, its uniform set before any reload.
    std::array<int, 3> drawProbe()
    {
        // The program is looked up by name on each call, so the pixel shows what the library holds
        // after a reload and not a pointer kept from earlier.
        m_device->resetDevice();
        m_device->setProgram(ProgramLibrary::instance().find("probe"));
        m_device->drawArrays(PT_TRIANGLES, 0, 3);
        std::vector<uint8_t> rgba = readPixels(32, 32, 1, 1);
        return {rgba[0], rgba[1], rgba[2]};
    }

    TempDir m_dir;
    RefPtr<Device> m_device;
};

TEST_F(ProgramReloaderTest, SavedIncludeRelinksTheProgramsThatReadIt)
{
    ProgramReloader reloader(shaders());
    // Watching starts before any edit, so that later polls have a state to compare with. Two
    // programs are counted out of three, since inline has no files.
    EXPECT_EQ(reloader.watchLibrary(), 2);
    EXPECT_TRUE(reloader.poll().empty());
    const RefPtr<Program> probe = ProgramLibrary::instance().find("probe");
    m_device->setProgram(probe);
    probe->setUniform1f("Gain", 1.0f);
    EXPECT_EQ(drawProbe(), (std::array<int, 3>{255, 0, 0}));

    LogCapture log;
    save(m_dir, "shaders/common/colour.glsl", colourInclude("0.0, 1.0, 0.0"));
    m_device->resetDevice();
    const std::vector<ReloadResult> results = reloader.poll();
    // plain does not read the colour file at this point, so it must not be relinked.
    ASSERT_EQ(results.size(), 1u) << "only the program that includes the file";
    EXPECT_EQ(results[0].name, "probe");
    EXPECT_TRUE(results[0].ok) << results[0].message;
    EXPECT_EQ(ProgramLibrary::instance().find("probe"), probe) << "relinked in place";
    EXPECT_EQ(drawProbe(), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Relinked program probe"}));

    // An include added by the edit is watched from then on.
    save(m_dir, "shaders/plain.fs",
         "#version 330 core\n#include <common/colour.glsl>\nout vec4 c;\nvoid main() { c = vec4(probeColour(), 1.0); "
         "}\n");
    // This poll relinks plain and must also renew the list of files it depends on. Without that,
    // the next change of the include would bring back probe alone.
    ASSERT_EQ(reloader.poll().size(), 1u);
    save(m_dir, "shaders/common/colour.glsl", colourInclude("0.0, 0.0, 1.0"));
    const std::vector<ReloadResult> both = reloader.poll();
    ASSERT_EQ(both.size(), 2u);
    // The order is not that of adding, since SetUp added probe before plain.
    EXPECT_EQ(both[0].name, "plain");
    EXPECT_EQ(both[1].name, "probe");
    EXPECT_EQ(drawProbe(), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(ProgramReloaderTest, MistakeKeepsTheRunningProgramUntilItIsMended)
{
    ProgramReloader reloader(shaders());
    ASSERT_EQ(reloader.watchLibrary(), 2);
    const RefPtr<Program> probe = ProgramLibrary::instance().find("probe");
    m_device->setProgram(probe);
    probe->setUniform1f("Gain", 1.0f);
    // The GL name stands for the linked program in use: it must stay the same through failed
    // reloads and change after a successful one.
    const GLuint running = probe->getID();

    struct Case
    {
        const char* what;
        const char* file;
        std::string text;
        // Only a fragment is searched for, because the wording of compile errors differs between
        // GL drivers.
        const char* expected; // in the message
    };
    const Case cases[] = {
        {"a compile error", "shaders/probe.fs",
         "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = nope; }\n", "probe.fs: "},
        {"an include that is not there", "shaders/probe.fs",
         "#version 330 core\n#include <common/gone.glsl>\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); "
         "}\n",
         "unable to read"},
    };
    // Both cases break the same file, one at compilation and one while includes are read. The
    // second case and the repair after the loop are noticed only if a failed reload leaves
    // probe.fs watched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        save(m_dir, c.file, c.text);
        m_device->resetDevice();
        const std::vector<ReloadResult> results = reloader.poll();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].ok);
        EXPECT_NE(results[0].message.find(c.expected), std::string::npos) << results[0].message;
        EXPECT_EQ(probe->getID(), running);
        EXPECT_EQ(drawProbe(), (std::array<int, 3>{255, 0, 0})) << "the old program still draws";
        EXPECT_TRUE(log.contains("Program probe not relinked, the running one stays")) << log.text();
    }

    save(m_dir, "shaders/probe.fs", kProbeFragment);
    m_device->resetDevice();
    const std::vector<ReloadResult> mended = reloader.poll();
    ASSERT_EQ(mended.size(), 1u);
    EXPECT_TRUE(mended[0].ok) << mended[0].message;
    // The Program object is the same but now holds a new GL program, whose uniforms start at 0.
    // Red in the next check means that the value 1.0 was carried over, even though two reloads
    // failed in between.
    EXPECT_NE(probe->getID(), running);
    EXPECT_EQ(drawProbe(), (std::array<int, 3>{255, 0, 0})) << "Gain kept through every attempt";
}
