// The show end to end: the program itself, headless, on the built data tree or a broken copy.
#include "formats/PNGDecoder.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Positions of the lines in the log, in order; npos for the first one missing.
size_t findInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        if (at == std::string::npos)
            return at;
        at += line.size();
    }
    return at;
}

const std::vector<std::string> kStartUp = {"[ initiate ]\n", "[ initiate ]\n"};

} // namespace

TEST(Show, ShortBeatWindowPlaysToTheEndAndQuitsByItself)
{
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner program;
    ASSERT_TRUE(program.start({"--headless", "--size", "160x90", "--start-beat", "718"}, dir.path()));
    ASSERT_EQ(program.wait(120), 0) << program.standardError();

    const std::string log = readTextFile(dir.file("log.txt"));
    EXPECT_NE(findInOrder(log, {"[ initiate ]\n", "\tSound output on the dummy audio driver", "[ initiate ]\n",
                                "Post SDL_QUIT event\n", "[ terminate ]\n", "[ terminate ]\n"}),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("onInitiate failed"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("Application has quit\n")) << log;
    // The peak memory is the process's own: more than the program's code, and a number.
    const size_t peak = log.find("Peak resident memory: ");
    ASSERT_NE(peak, std::string::npos) << log;
    const double mebibytes = std::strtod(log.c_str() + peak + 22, nullptr);
    EXPECT_GT(mebibytes, 20.0) << log.substr(peak, 40);
    EXPECT_LT(mebibytes, 4096.0) << log.substr(peak, 40);
    // Standard error is no terminal here: one progress line per part and one at the end.
    const std::string progress = program.standardError();
    EXPECT_NE(progress.find("Vondrel        beat  71"), std::string::npos) << progress;
    EXPECT_NE(progress.find("beat  720.0 / 720"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("Space"), std::string::npos) << "the show started before its start beat:\n" << progress;
}

TEST(Show, BrokenDataTreeStopsTheStartUpWithItsReason)
{
    struct Case
    {
        const char* file; // under data/
        std::string bytes;
        bool remove;
        std::vector<std::string> lines; // expected in this order inside the section "initiate"
    };
    const Case cases[] = {
        {"shaders/post/blur.fs", "#version 330 core\nvoid main() { not glsl }\n", false,
         {"data/shaders/post/blur.fs", "error"}},
        {"textures/foam.jpg", "", true, {"Unable to open texture: ", "/data/textures/foam.jpg"}},
        {"textures/white.png", "\x89PNG\r\n\x1a\n but nothing after", false,
         {"Unable to load texture: ", "/data/textures/white.png"}},
        {"models/head-1.rmsh", readTextFile(builtDataPath() + "/models/head-1.rmsh").substr(0, 3000), false,
         {"Mesh file is truncated", "Unable to load mesh: ", "/data/models/head-1.rmsh"}},
        {"Tessarine WIP8.mp3", "", true, {"data/Tessarine WIP8.mp3"}},
        // A walking machine whose third leg's foot hangs under the fourth leg's foot.
        {"scenes/transformation_baked_ik.lws", [] {
             std::string text = readTextFile(builtDataPath() + "/scenes/transformation_baked_ik.lws");
             const size_t at = text.find("ParentItem 1000000B");
             return at == std::string::npos ? text : text.replace(at, 19, "ParentItem 10000010");
         }(), false,
         {"Awakening: data/scenes/transformation_baked_ik.lws: leg 1 (from piece 13) is a chain of 5 pieces"}},
        {"textures/greetings.png", readTextFile(builtDataPath() + "/textures/circle2.png"), false,
         {"Greetings: ", "/data/textures/greetings.png is "}},
        // A blast scene whose metaballs have no path to follow.
        {"scenes/charge_and_blast_baked_ik.lws", [] {
             std::string text = readTextFile(builtDataPath() + "/scenes/charge_and_blast_baked_ik.lws");
             const size_t at = text.find("AddNullObject Blobs");
             return at == std::string::npos ? text : text.replace(at, 19, "AddNullObject Globs");
         }(), false,
         {"ChargeAndBlast: data/scenes/charge_and_blast_baked_ik.lws: no \"Blobs\" item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        mirrorDataTree(dir.path());
        replaceDataFile(dir.path(), c.file, c.bytes, c.remove);
        ProgramRunner program;
        ASSERT_TRUE(program.start({"--headless", "--size", "160x90", "--data", "data"}, dir.path()));
        EXPECT_EQ(program.wait(120), 1) << program.standardError();
        // The reason, naming the file, then the shell's last word.
        const std::string error = program.standardError();
        const size_t reason = error.find("tessarine: ");
        EXPECT_NE(reason, std::string::npos) << error;
        EXPECT_NE(error.find(c.lines.back(), reason), std::string::npos) << error;
        EXPECT_TRUE(error.ends_with("\nKelvane: Failed to load demo\n")) << error;

        const std::string log = readTextFile(dir.file("log.txt"));
        std::vector<std::string> expected = {"[ initiate ]\n"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.insert(expected.end(), {"[ initiate ]\n", "onInitiate failed\n", "[ terminate ]\n", "[ terminate ]\n"});
        EXPECT_NE(findInOrder(log, expected), std::string::npos) << log;
        EXPECT_EQ(log.find("Application has quit"), std::string::npos) << log;
    }
}

TEST(Show, SingleFrameIsThePartOfItsBeatAtTheSizeAsked)
{
    const std::vector<int> black = {0, 0, 0};
    const std::vector<int> picture = {}; // a scene, not one colour: a drawn part
    struct Case
    {
        const char* beat;
        std::vector<int> color;
    };
    // Half-open ranges: a boundary beat belongs to the part that starts there. The drawn parts
    // fade in from black and out to it over their first and last bar.
    const Case cases[] = {
        {"0", black},
        {"104", picture},
        {"191.999", black},
        {"300", picture},
        {"400", black},
        {"470", picture},
        {"528", black},
        {"600", picture},
        {"700", picture},
        {"720", black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        TempDir dir;
        linkDataTree(dir.path());
        ProgramRunner program;
        ASSERT_TRUE(program.start({"--headless", "--size", "64x36", "--frame", c.beat, "--output", "frame.png"},
                                  dir.path()));
        ASSERT_EQ(program.wait(120), 0) << program.standardError();

        const std::string png = readTextFile(dir.file("frame.png"));
        DecodedImage image;
        ASSERT_TRUE(PNGDecoder::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, image));
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 36);
        ASSERT_EQ(image.channels, 3);
        if (c.color.empty()) {
            // Any plain part would fill the frame with one colour.
            int differing = 0;
            for (size_t i = 3; i < image.pixels.size(); ++i)
                differing += std::abs(image.pixels[i] - image.pixels[i % 3]) > 8;
            EXPECT_GT(differing, static_cast<int>(image.pixels.size()) / 20) << "a plain frame";
            continue;
        }
        int wrong = 0;
        for (size_t i = 0; i < image.pixels.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                wrong += std::abs(image.pixels[i + k] - c.color[k]) > 1;
        EXPECT_EQ(wrong, 0) << "first pixel " << int(image.pixels[0]) << " " << int(image.pixels[1]) << " "
                            << int(image.pixels[2]);
    }
}

TEST(Show, CaptureEncodesEveryFrameOfTheWindowWithTheMusic)
{
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner program;
    // At 10 frames per second from beat 718, beats [718, 720) hold 8 frames, the last at 719.87.
    // The name starts with a dash: it must stay a file name, not become an option of the encoder.
    ASSERT_TRUE(program.start({"--headless", "--size", "48x28", "--capture", "-show.mp4", "--fps", "10",
                               "--start-beat", "718", "--end-beat", "720"},
                              dir.path()));
    ASSERT_EQ(program.wait(120), 0) << program.standardError();
    EXPECT_NE(readTextFile(dir.file("log.txt")).find("Wrote 8 frames to -show.mp4"), std::string::npos);
    // The progress counts the frames encoded: the frame at beat 720 that ends the show is none.
    const std::string progress = program.standardError();
    EXPECT_NE(progress.find("frame 8 / 8 on average"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("frame 9"), std::string::npos) << progress;

    const std::string probe = dir.file("probe.txt");
    ASSERT_EQ(std::system(("ffprobe -v error -show_entries stream=codec_type,width,height,nb_frames -of csv=p=0 " +
                           dir.file("-show.mp4") + " > " + probe)
                              .c_str()),
              0);
    const std::string streams = readTextFile(probe);
    EXPECT_NE(streams.find("video,48,28,8"), std::string::npos) << streams;
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;

    ASSERT_EQ(std::system(("ffmpeg -v error -i " + dir.file("-show.mp4") + " -frames:v 1 " + dir.file("first.png"))
                              .c_str()),
              0);
    // The video's first frame is the show's picture at its start beat.
    ProgramRunner single;
    ASSERT_TRUE(single.start({"--headless", "--size", "48x28", "--frame", "718", "--output", "still.png"},
                             dir.path()));
    ASSERT_EQ(single.wait(120), 0) << single.standardError();
    auto decode = [](const std::string& path) {
        const std::string png = readTextFile(path);
        DecodedImage image;
        EXPECT_TRUE(PNGDecoder::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, image)) << path;
        return image;
    };
    const DecodedImage video = decode(dir.file("first.png"));
    const DecodedImage still = decode(dir.file("still.png"));
    ASSERT_EQ(video.pixels.size(), still.pixels.size());
    double difference = 0.0;
    for (size_t i = 0; i < video.pixels.size(); ++i)
        difference += std::abs(int(video.pixels[i]) - int(still.pixels[i]));
    EXPECT_LT(difference / double(video.pixels.size()), 6.0) << "mean difference per channel (lossy video)";
}

// --loop: the stretch plays round after round until the show is stopped, and each round
// starts with as many GL objects alive as the one before.
TEST(Show, LoopPlaysRoundAfterRoundWithNothingPilingUp)
{
    TempDir dir;
    ProgramRunner program;
    ASSERT_TRUE(program.start({"--headless", "--size", "32x18", "--loop", "--start-beat", "718", "--end-beat", "720"},
                              dir.path()));
    const std::string logPath = dir.file("log.txt");
    ASSERT_TRUE(waitForFileText(logPath, "Round 4 starts", 120)) << readTextFile(logPath) << program.standardError();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(60), 0) << program.standardError();

    const std::string log = readTextFile(logPath);
    std::vector<long> objects;
    for (size_t at = log.find("starts: resident memory "); at != std::string::npos;
         at = log.find("starts: resident memory ", at + 1)) {
        const size_t count = log.find("GL objects: ", at);
        ASSERT_NE(count, std::string::npos) << log;
        objects.push_back(std::strtol(log.c_str() + count + 12, nullptr, 10));
    }
    ASSERT_GE(objects.size(), 4u) << log;
    EXPECT_GT(objects[0], 100) << "the show's programs, textures and meshes are GL objects";
    for (size_t round = 2; round < objects.size(); ++round)
        EXPECT_EQ(objects[round], objects[1]) << "round " << round + 1;
    EXPECT_TRUE(log.ends_with("Application has quit\n")) << log;
}

// Many frames in one start-up: exactly the files asked for, named by the beat as written,
// each the picture a single-frame run gives at that beat, and an index naming the part of each.
TEST(Show, FramesRendersEveryBeatAsASingleFrameRunWould)
{
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner frames;
    ASSERT_TRUE(frames.start({"--headless", "--size", "64x36", "--frames", "200.5,31.99,0:720:360", "--output", "shots"},
                             dir.path()));
    ASSERT_EQ(frames.wait(180), 0) << frames.standardError();
    EXPECT_NE(frames.standardError().find("Pictures written to shots"), std::string::npos) << frames.standardError();
    EXPECT_EQ(readTextFile(dir.file("shots/index.txt")),
              "200.5\tWaterIsland\t200.5.png\n31.99\tSpace\t31.99.png\n0\tSpace\t0.png\n360\tWaterIsland\t360.png\n");

    ProgramRunner single;
    ASSERT_TRUE(single.start({"--headless", "--size", "64x36", "--frame", "200.5", "--output", "one.png"}, dir.path()));
    ASSERT_EQ(single.wait(120), 0) << single.standardError();
    auto pixels = [](const std::string& path) {
        const std::string png = readTextFile(path);
        DecodedImage image;
        EXPECT_TRUE(PNGDecoder::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, image)) << path;
        return image.pixels;
    };
    const std::vector<uint8_t> many = pixels(dir.file("shots/200.5.png"));
    ASSERT_FALSE(many.empty());
    EXPECT_EQ(many, pixels(dir.file("one.png")));
    EXPECT_EQ(pixels(dir.file("shots/0.png")).size(), 64u * 36u * 3u);
    EXPECT_EQ(readTextFile(dir.file("shots/720.png")), "") << "the range's end is not rendered";
}

TEST(Show, AuditedFramesOfEveryPartSendGLNothingItHasAndKeepTheBindingRecordTrue)
{
    // A few consecutive frames in each part and across every part change: a call GL already
    // had the value of counts as redundant, a filtered bind GL disagreed with as stale.
    TempDir dir;
    linkDataTree(dir.path());
    ProgramRunner program;
    // Timing the passes on top only adds waits for the GPU: it must change none of that.
    ASSERT_TRUE(program.start({"--headless", "--size", "64x36", "--measure", "--audit-gl", "--time-passes", "--frames",
                               "20:20.3:0.1,191.8:192.2:0.1,399.8:400.2:0.1,527.8:528.2:0.1,655.8:656.2:0.1,"
                               "719.8:720:0.1",
                               "--output", "shots"},
                              dir.path()));
    ASSERT_EQ(program.wait(180), 0) << program.standardError();
    const std::string log = readTextFile(dir.file("log.txt"));
    const size_t at = log.find("Frame statistics: ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const size_t redundant = line.find("; redundant in all frames: ");
    ASSERT_NE(redundant, std::string::npos) << line;
    const std::string counts = line.substr(redundant, line.find(';', redundant + 1) - redundant);
    EXPECT_EQ(counts, "; redundant in all frames: state 0 program 0 texture 0 buffer 0 framebuffer 0 uniform 0 "
                      "clear 0 draw 0");
    EXPECT_TRUE(line.ends_with("; stale 0")) << line;
    EXPECT_EQ(log.find("GL binding record out of step"), std::string::npos) << log;

    // Every part's scene and its composite into the window show among the timed passes.
    const size_t passesAt = log.find("Pass times: passes per frame: ");
    ASSERT_NE(passesAt, std::string::npos) << log;
    const std::string passes = log.substr(passesAt, log.find('\n', passesAt) - passesAt);
    for (const char* name : {"space/stars 64x36", "waterisland/water 64x36", "awakening/water 64x36",
                             "chargeandblast/crater 64x36", "chargeandblast/tech_shadow 64x36", "post/blit_glow 64x36"})
        EXPECT_NE(passes.find(name), std::string::npos) << name << " in " << passes;
}
