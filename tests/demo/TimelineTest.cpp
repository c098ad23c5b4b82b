#include "Timeline.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

struct FakePart : Part
{
    std::string name;
    bool initiateResult;
    FakePart(std::string n, bool ok = true) : name(std::move(n)), initiateResult(ok) {}
    ~FakePart() override { g_calls.push_back(name + " deleted"); }
    bool initiate() override
    {
        g_calls.push_back(name + " initiate");
        return initiateResult;
    }
    void terminate() override { g_calls.push_back(name + " terminate"); }
    void onUpdate(float beat) override { g_calls.push_back(name + " update " + std::to_string(beat)); }
    void onDraw(RefPtr<Device>&, float) override { g_calls.push_back(name + " draw"); }
};

class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        Timeline::destroy();
    }
    void TearDown() override { Timeline::destroy(); }

    void addShow(int failingIndex = -1)
    {
        const char* names[] = {"Space", "WaterIsland", "Awakening", "ChargeAndBlast", "Vondrel"};
        const float bounds[] = {0, 192, 400, 528, 656, 720};
        for (int i = 0; i < 5; ++i)
            Timeline::instance().add(new FakePart(names[i], i != failingIndex), bounds[i], bounds[i + 1]);
    }
    // The timeline only passes the device on; a null one that is never destroyed will do.
    alignas(RefPtr<Device>) unsigned char m_storage[sizeof(RefPtr<Device>)];
    RefPtr<Device>& m_device = *new (m_storage) RefPtr<Device>();
};

} // namespace

TEST_F(TimelineTest, BeatsPickThePartWhoseHalfOpenRangeHoldsThem)
{
    addShow();
    struct Case
    {
        float beat;
        bool result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {-0.01f, true, {}},
        {0.0f, true, {"Space update 0.000000", "Space draw"}},
        {191.999f, true, {"Space update 191.998993", "Space draw"}},
        {192.0f, true, {"WaterIsland update 192.000000", "WaterIsland draw"}},
        {655.99f, true, {"ChargeAndBlast update 655.989990", "ChargeAndBlast draw"}},
        {719.999f, true, {"Vondrel update 719.999023", "Vondrel draw"}},
        {720.0f, false, {}},
        {10000.0f, false, {}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        EXPECT_EQ(Timeline::instance().update(m_device, c.beat), c.result) << c.beat;
        EXPECT_EQ(g_calls, c.calls) << c.beat;
    }
}

TEST_F(TimelineTest, EmptyTimelineInitiatesButEndsTheShow)
{
    EXPECT_TRUE(Timeline::instance().initiate());
    EXPECT_FALSE(Timeline::instance().update(m_device, 0.0f));
}

TEST_F(TimelineTest, FailingPartStopsInitiateButAllAreTerminatedAndFreed)
{
    addShow(1);
    EXPECT_FALSE(Timeline::instance().initiate());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Space initiate", "WaterIsland initiate"}));
    g_calls.clear();
    Timeline::destroy();
    // Each part is dropped right after its own terminate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Space terminate", "Space deleted", "WaterIsland terminate",
                                                 "WaterIsland deleted", "Awakening terminate", "Awakening deleted",
                                                 "ChargeAndBlast terminate", "ChargeAndBlast deleted",
                                                 "Vondrel terminate", "Vondrel deleted"}));
    EXPECT_TRUE(Timeline::instance().entries().empty());
}

TEST_F(TimelineTest, OverlappingRangesDrawInRegistrationOrder)
{
    Timeline::instance().add(new FakePart("A"), 0, 10);
    Timeline::instance().add(new FakePart("B"), 5, 20);
    Timeline::instance().update(m_device, 7.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A update 7.000000", "A draw", "B update 7.000000", "B draw"}));
}
