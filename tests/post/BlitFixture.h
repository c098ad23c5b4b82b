#pragma once

#include "PostFixture.h"

#include "post/BlitEngine.h"
#include "showformats/CompositeRecord.h"

#include <map>
#include <string>
#include <vector>

// The start-up's render targets at 64 x 36 (the window is 64 x 64), every post program
// compiled from the source tree, a flat grey "noise.png" and a grading table that changes
// nothing as "color_map5.png".
class BlitTest : public PostTest
{
protected:
    static constexpr int W = 64;
    static constexpr int H = 36;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The scene colour, rounded to the 8-bit target; returns what the target holds.
    Image fillScene(const Image& image);
    // The scene depth from depth-buffer values, bottom row first.
    void fillDepth(const std::vector<float>& depth);
    void clearTarget(const char* framebuffer, const Rgba& colour);
    RefPtr<BlitEngine> initiatedEngine(const std::string& lut = "color_map5.png");

    static std::map<std::string, RefPtr<Program>>* s_programs;
};

std::string recordBytes(const CompositeRecord& record);
