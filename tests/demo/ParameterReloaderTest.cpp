// Live reload of a part's parameters on a small data tree: the readable source is saved,
// our compiler builds the part's file again and the part draws with what it re-read.
#include "maker/MakerMode.h"
#include "maker/ParameterReloader.h"
#include "showformats/ParameterFile.h"
#include "showformats/CompositeRecord.h"
#include "showformats/RecordIO.h"

#include "rend/Device.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace {

// A part that shows its parameter file's glow colour over the whole frame.
class GlowProbe : public Part
{
public:
    bool initiate() override { return reload(); }
    void terminate() override {}
    void onUpdate(float) override {}
    void onDraw(RefPtr<Device>& device, float) override
    {
        device->setClearColor(m_glow[0], m_glow[1], m_glow[2], 1.0f);
        device->clear(CLEAR_COLOR);
    }
    bool reload() override
    {
        ParameterFile file;
        CompositeRecord record;
        if (!file.open("Space") || !file.check(readRecord(file.stream(), record), "composite"))
            return false;
        m_glow = record.glowColor;
        return true;
    }

private:
    std::array<float, 4> m_glow{};
};

// Runs the test in a folder of its own, as the show runs beside its data/.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

std::string withGlow(const std::string& source, const std::string& values)
{
    return std::regex_replace(source, std::regex("glow_color [^\\n#]*"), "glow_color " + values + " ");
}

void save(const std::string& path, const std::string& text)
{
    std::error_code error;
    const auto before = std::filesystem::last_write_time(path, error);
    std::ofstream(path, std::ios::binary) << text;
    if (!error)
        std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
}

} // namespace

class ParameterReloaderTest : public GLTest
{
};

TEST_F(ParameterReloaderTest, SavedSourceIsCompiledAndReReadAndAMistakeChangesNothing)
{
    TempDir dir;
    const std::string source = readTextFile(std::string(KV_SOURCE_DIR) + "/data/params/Space.params");
    ASSERT_NE(source.find("glow_color"), std::string::npos);
    const std::string params = dir.path() + "/src/params/";
    std::filesystem::create_directories(params);
    std::filesystem::create_directories(dir.path() + "/run/data");
    save(params + "Space.params", withGlow(source, "1 0 0 1"));
    WorkingDirectory cwd(dir.path() + "/run");

    const std::string compiler = MakerMode::defaultParameterCompiler();
    std::string output;
    ASSERT_EQ(ParameterReloader::runProgram({compiler, params, "data", "Space"}, output), 0) << output;
    RefPtr<GlowProbe> part = new GlowProbe();
    ASSERT_TRUE(part->initiate());

    ParameterReloader reloader(params, "data/", compiler);
    reloader.watch("Space", part);
    EXPECT_TRUE(reloader.poll().empty());
    RefPtr<Device> device = new Device();
    auto frame = [&] {
        device->resetDevice();
        part->onDraw(device, 0.0f);
        std::vector<uint8_t> rgba = readPixels(8, 8, 1, 1);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_EQ(frame(), (std::array<int, 3>{255, 0, 0}));

    LogCapture log;
    save(params + "Space.params", withGlow(source, "0 1 0 1"));
    std::vector<ReloadResult> results = reloader.poll();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "Space");
    EXPECT_TRUE(results[0].ok) << results[0].message;
    EXPECT_EQ(frame(), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Reloaded the parameters of Space"}));

    // A mistake: the compiler's message, the file as it was, the part as it was.
    const std::string built = readTextFile("data/Space.dat");
    save(params + "Space.params", withGlow(source, "0 0 one 1"));
    results = reloader.poll();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_NE(results[0].message.find("Space.params:"), std::string::npos) << results[0].message;
    EXPECT_EQ(readTextFile("data/Space.dat"), built);
    EXPECT_EQ(frame(), (std::array<int, 3>{0, 255, 0}));
    EXPECT_TRUE(log.contains("Parameters of Space not reloaded: paramgen: ")) << log.text();
    for (const auto& entry : std::filesystem::directory_iterator("data"))
        EXPECT_EQ(entry.path().filename(), "Space.dat") << "the compiler's scratch folders are gone";
    device->resetDevice();
}

TEST(ParameterReloader, ProgramRunnerGivesStatusAndOutput)
{
    std::string output;
    EXPECT_EQ(ParameterReloader::runProgram({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, output), 3);
    EXPECT_EQ(output, "out\nerr\n");
    EXPECT_EQ(ParameterReloader::runProgram({"/nonexistent/paramgen"}, output), -1);
    EXPECT_NE(output.find("cannot run /nonexistent/paramgen"), std::string::npos) << output;
}
