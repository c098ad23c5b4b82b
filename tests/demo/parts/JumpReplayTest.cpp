// The machine parts after a jump (a first frame, a seek backwards, a gap of more than a few
// beats): the picture is the one a part that starts at that beat draws, whatever was drawn
// before it.
#include "parts/Awakening.h"
#include "parts/ChargeAndBlast.h"

#include "PartFixture.h"

#include "support/LogCapture.h"
#include "support/ReadBack.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The scene as drawn (all of it, before the post passes) and what the composite left in the
// window (its 64 x 64 corner).
struct Picture
{
    std::vector<uint8_t> scene;
    std::vector<uint8_t> window;
};

// How many bytes differ and by how much at most: enough to tell noise from another picture.
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    int differing = 0, largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        differing += d != 0;
        largest = std::max(largest, d);
    }
    return std::to_string(differing) + " bytes differ, by up to " + std::to_string(largest);
}

using JumpReplayTest = PartTest;

} // namespace

TEST_F(JumpReplayTest, AFrameAfterAJumpIsTheFrameAFreshPartDraws)
{
    const std::function<RefPtr<ForwardScene>()> awakening = [] { return new Awakening(); };
    const std::function<RefPtr<ForwardScene>()> chargeAndBlast = [] { return new ChargeAndBlast(); };
    const struct
    {
        const char* part;
        const std::function<RefPtr<ForwardScene>()>& make;
        float beat;
        // Drawn first by the part that then jumps to `beat`.
        std::vector<float> before;
    } cases[] = {
        // The part's first beat: nothing to replay, the scene graph as the jump left it.
        {"Awakening", awakening, 400.0f, {430.0f}},
        // Forwards past the replayed beats; backwards; after a stretch of running frames.
        {"Awakening", awakening, 441.5f, {402.5f}},
        {"Awakening", awakening, 441.5f, {490.0f}},
        {"Awakening", awakening, 441.5f, {436.0f, 436.5f, 437.0f, 437.5f}},
        // The last beat the greetings show, not updated on it: what the replay left.
        {"Awakening", awakening, 464.0f, {455.0f}},
        {"Awakening", awakening, 521.5f, {489.5f, 470.0f}},
        // The walk, seen by the camera that follows the body, its rings shadowing the sea.
        {"Awakening", awakening, 489.5f, {402.5f}},
        {"Awakening", awakening, 489.5f, {470.0f}},
        {"ChargeAndBlast", chargeAndBlast, 528.0f, {540.0f}},
        {"ChargeAndBlast", chargeAndBlast, 545.5f, {569.5f}},
        // The blast's beat, the machine still drawn; the gathering light balls.
        {"ChargeAndBlast", chargeAndBlast, 576.0f, {560.0f}},
        {"ChargeAndBlast", chargeAndBlast, 566.0f, {600.0f}},
        // The metaball field, which otherwise keeps a trace of every field before it.
        {"ChargeAndBlast", chargeAndBlast, 601.5f, {620.0f, 599.0f}},
    };

    LogCapture log;
    auto draw = [&](const RefPtr<ForwardScene>& part, const std::vector<float>& beats) {
        Picture picture;
        for (float beat : beats)
            frame(*part, beat);
        picture.scene = readTarget(*part->getFramebuffer());
        picture.window.resize(64 * 64 * 4);
        s_device->readBackbuffer(0, 0, 64, 64, picture.window.data());
        return picture;
    };
    // Each part starts on libraries nothing has drawn with, as in a program that has just
    // started: the programs, shared by both parts, hold no uniform an earlier frame set.
    auto drawFromStart = [&](const std::function<RefPtr<ForwardScene>()>& make, const std::vector<float>& beats) {
        stopLibraries();
        startLibraries();
        Picture picture;
        RefPtr<ForwardScene> part = make();
        EXPECT_TRUE(s_ready && part->initiate()) << log.text();
        if (s_ready && part->getScene())
            picture = draw(part, beats);
        part->terminate();
        return picture;
    };
    for (const auto& c : cases) {
        std::vector<float> jumped = c.before;
        jumped.push_back(c.beat);
        const Picture expected = drawFromStart(c.make, {c.beat});
        const Picture seen = drawFromStart(c.make, jumped);

        std::string before;
        for (float beat : c.before)
            before += std::to_string(beat) + " ";
        EXPECT_TRUE(seen.scene == expected.scene)
            << c.part << " at " << c.beat << " after " << before << ": scene " << difference(seen.scene, expected.scene);
        EXPECT_TRUE(seen.window == expected.window) << c.part << " at " << c.beat << " after " << before
                                                    << ": window " << difference(seen.window, expected.window);
    }
    EXPECT_EQ(log.text().find(" : GL_"), std::string::npos) << log.text();
}
