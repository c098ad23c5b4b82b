#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flash {

// The accessibility thresholds for flashing, in the terms the guidance states them:
// a general flash is a pair of opposing changes in relative luminance of at least
// `luminanceStep` (of the maximum, 1.0) where the darker state lies below `darkLimit`;
// a red flash is a pair of opposing changes of more than `redStep` in (R - G - B) * 320
// (negative values counted as 0) where one state of each change is saturated red,
// R / (R + G + B) >= `saturatedRed`. Both on linear sRGB. A second fails when more than
// `flashLimit` flashes of either kind happen within it over at least `areaFraction` of
// some field-sized rectangle of the picture.
struct Thresholds
{
    float luminanceStep = 0.1f;
    float darkLimit = 0.8f;
    float redStep = 20.0f;
    float saturatedRed = 0.8f;
    double areaFraction = 0.25;
    int flashLimit = 3;
};

// The rectangle standing for a 10 degree field of view at a typical viewing distance.
// The guidance's reference is 341 x 256 pixels on a 1024 x 768 screen, a third of its height;
// the same third of the height on any screen keeps the field's size in degrees for a screen
// of the same height at the same distance: 320 x 240 on 1280 x 720.
struct Field
{
    int width = 0;
    int height = 0;

    static Field forPicture(int pictureWidth, int pictureHeight);
    int64_t area() const { return int64_t(width) * height; }
};

// What one second of the picture did: the most flashes any one-second window ending in it
// held over the threshold's area.
struct SecondReport
{
    int second = 0;
    int generalFlashes = 0;
    int redFlashes = 0;
    // The largest change of the whole picture's mean relative luminance from one frame to
    // the next, the first frame of the second compared with the last of the one before.
    float steepestMeanChange = 0.0f;
    bool fails(const Thresholds& thresholds) const
    {
        return generalFlashes > thresholds.flashLimit || redFlashes > thresholds.flashLimit;
    }
};

// Follows every pixel's relative luminance and red measure through a sequence of frames at
// a known rate and counts the transitions between adjacent peaks and valleys that are large
// enough; a flash is two of them. For each frame the window is the second ending at it.
class FlashAnalyser
{
public:
    // At most 64 frames a second: each pixel keeps its window as the bits of one word.
    static constexpr int MAX_FPS = 64;

    FlashAnalyser(int width, int height, int fps, const Field& field, const Thresholds& thresholds = Thresholds());

    int width() const { return m_width; }
    int height() const { return m_height; }
    int fps() const { return m_fps; }
    const Field& field() const { return m_field; }
    const Thresholds& thresholds() const { return m_thresholds; }
    // The pixels that must flash together for their flashes to count.
    int64_t areaThreshold() const { return m_areaThreshold; }

    // One frame of 8-bit sRGB, three bytes a pixel, rows in any consistent order.
    void addFrame(const uint8_t* rgb);

    int frames() const { return m_frames; }
    // One entry per second begun so far.
    const std::vector<SecondReport>& seconds() const { return m_seconds; }
    // The flashes of the window ending at the last frame added.
    int lastGeneralFlashes() const { return m_lastGeneral; }
    int lastRedFlashes() const { return m_lastRed; }

private:
    // A pixel's walk through peaks and valleys: the extremes since its last transition and the
    // direction of that transition (0 before the first).
    struct Walk
    {
        float low = 0.0f;
        float high = 0.0f;
        int8_t direction = 0;
        // Red only: whether the state at `low` / `high` was saturated red.
        bool lowRed = false;
        bool highRed = false;
    };

    // The most flashes that at least the threshold's area of one field holds in the window.
    int flashesOverArea(const std::vector<uint64_t>& windows);
    // Whether some field-sized rectangle holds at least the threshold's area of pixels with
    // `transitions` or more in their window.
    bool fieldHolds(const std::vector<uint64_t>& windows, int transitions);

    int m_width;
    int m_height;
    int m_fps;
    Field m_field;
    Thresholds m_thresholds;
    int64_t m_areaThreshold;
    uint64_t m_windowMask;
    int m_frames = 0;
    bool m_started = false;
    std::vector<Walk> m_luminance;
    std::vector<Walk> m_red;
    // Bit n set: the pixel made a transition n frames ago.
    std::vector<uint64_t> m_luminanceWindows;
    std::vector<uint64_t> m_redWindows;
    std::vector<uint32_t> m_summedArea;
    std::vector<SecondReport> m_seconds;
    int m_lastGeneral = 0;
    int m_lastRed = 0;
    double m_lastMean = 0.0;
};

// Linear value of an 8-bit sRGB channel, 0 to 1.
float linearFromSRGB(uint8_t value);
// Relative luminance of an 8-bit sRGB colour, 0 to 1.
float relativeLuminance(uint8_t r, uint8_t g, uint8_t b);

// "12 s analysed, 2 failing (4, 5), worst second 5: 6 general, 0 red flashes; steepest change
// of the mean luminance 0.41 a frame, in second 5".
std::string summarise(const std::vector<SecondReport>& seconds, const Thresholds& thresholds, double offsetSeconds = 0.0);

} // namespace flash
