// Live reload of a part's parameters on a small data tree: the readable source is saved,
// our compiler builds the part's file again and the part draws with what it re-read.
#include "maker/MakerMode.h"
#include "maker/ParameterReloader.h"
#include "parts/Awakening.h"
#include "parts/ChargeAndBlast.h"
#include "showformats/ParameterFile.h"
#include "parts/Space.h"
#include "parts/Vondrel.h"
#include "parts/WaterIsland.h"
#include "parts/PartFixture.h"
#include "showformats/CompositeRecord.h"
#include "formats/RecordIO.h"

#include "rend/Device.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TestGL.h"

#include <array>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The envelope numbered `number` replaced by a constant.
std::string withConstantEnvelope(const std::string& source, int number, float value)
{
    const std::string head = "envelope " + std::to_string(number);
    return std::regex_replace(source, std::regex(head + "\\b[\\s\\S]*?\\nend\\b"),
                              head + "\n    behaviors constant constant\n    key 0 " + std::to_string(value) +
                                  " linear\nend");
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

namespace {

// A part of the show with its gain envelope (0 turns the whole frame black) and a beat where
// its picture is lit.
struct PartCase
{
    const char* name;
    float beat;
    int gainEnvelope;
    std::function<RefPtr<ForwardScene>()> make;
    std::function<const BlitEngine&(ForwardScene&)> composite;
    // The gain envelope as a controller built with it holds it, where the part shows it.
    std::function<RefPtr<Envelope>(ForwardScene&)> heldGain;
};

template <class P>
PartCase partCase(const char* name, float beat, int gainEnvelope,
                  std::function<RefPtr<Envelope>(ForwardScene&)> heldGain = nullptr)
{
    return {name, beat, gainEnvelope, [] { return RefPtr<ForwardScene>(new P()); },
            [](ForwardScene& part) -> const BlitEngine& { return *static_cast<P&>(part).getBlitEngine(); },
            std::move(heldGain)};
}

int brightest(const std::vector<uint8_t>& rgba)
{
    int most = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        most = std::max({most, int(rgba[i]), int(rgba[i + 1]), int(rgba[i + 2])});
    return most;
}

} // namespace

class PartReloadTest : public PartTest
{
protected:
    static std::vector<uint8_t> frameAt(ForwardScene& part, float beat)
    {
        frame(part, beat);
        return readPixels(0, 0, 320, 180);
    }
};

TEST_F(PartReloadTest, EveryPartReReadsItsFileAndABrokenFileChangesNothing)
{
    const PartCase cases[] = {
        partCase<Space>("Space", 40.0f, 9),
        partCase<WaterIsland>("WaterIsland", 212.0f, 21,
                              [](ForwardScene& part) {
                                  return static_cast<WaterIsland&>(part).getEnvelope(WaterIsland::ENV_GAMMA_Y);
                              }),
        partCase<Awakening>("Awakening", 416.0f, 25),
        partCase<ChargeAndBlast>("ChargeAndBlast", 544.0f, 23),
        partCase<Vondrel>("Vondrel", 672.0f, 10),
    };
    const std::string compiler = MakerMode::defaultParameterCompiler();
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::string built = readTextFile(builtDataPath() + "/" + name + ".dat");
        const std::string source = readTextFile(std::string(KV_SOURCE_DIR) + "/data/params/" + name + ".params");
        ASSERT_FALSE(built.empty());
        ASSERT_NE(source.find("glow_color"), std::string::npos);
        TempDir dir;
        mirrorDataTree(dir.path());
        const std::string params = dir.path() + "/params/";
        std::filesystem::create_directories(params);
        save(params + name + ".params", source);
        WorkingDirectory cwd(dir.path());

        RefPtr<ForwardScene> part = c.make();
        ASSERT_TRUE(part->initiate());
        EXPECT_GT(brightest(frameAt(*part, c.beat)), 16) << "a lit frame to start from";
        const RefPtr<Envelope> held = c.heldGain ? c.heldGain(*part) : nullptr;
        ParameterReloader reloader(params, "data/", compiler);
        reloader.watch(name, part);

        // The maker saves a new glow colour and a gain of 0: the next frame is black.
        const std::string edited = withConstantEnvelope(withGlow(source, "0.25 0.5 0.75 1"), c.gainEnvelope, 0.0f);
        save(params + name + ".params", edited);
        const std::vector<ReloadResult> results = reloader.poll();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].ok) << results[0].message;
        const std::array<float, 4> glow = {0.25f, 0.5f, 0.75f, 1.0f};
        EXPECT_EQ(c.composite(*part).getSettings().glowColor, glow);
        EXPECT_EQ(brightest(frameAt(*part, c.beat)), 0);
        if (held) {
            EXPECT_EQ(held->evaluate(c.beat), 0.0f) << "an envelope held since the scene was built follows";
        }

        // The file as it was, broken at its end: read only up to its last record, so a part
        // that took records as it went would show the old glow or the old gain.
        const std::string broken[] = {built.substr(0, built.size() - 3), built + "x"};
        for (const std::string& bytes : broken) {
            replaceDataFile(dir.path(), name + ".dat", bytes);
            LogCapture log;
            EXPECT_FALSE(part->reload());
            ASSERT_EQ(log.lines().size(), 1u) << log.text();
            EXPECT_NE(log.lines()[0].find("data/" + name + ".dat"), std::string::npos) << log.text();
            EXPECT_EQ(c.composite(*part).getSettings().glowColor, glow);
            EXPECT_EQ(brightest(frameAt(*part, c.beat)), 0);
        }
        part->terminate();
    }
}
