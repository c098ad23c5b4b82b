#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flash {

class AreaTransitions;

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

    static Field forHeight(int pictureHeight);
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

// The window with the most flashes so far: the frame that ends it, how many transitions each
// pixel made in it and the field that flashed (of the kind, general or red, with more flashes).
struct WorstWindow
{
    int frame = -1;
    int flashes = 0;
    bool red = false;
    int fieldX = 0;
    int fieldY = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> transitions;
};

// Follows every pixel's relative luminance and red measure through a sequence of frames at
// a known rate. A pixel's transition is its change between adjacent peak and valley once it is
// large enough; where the threshold's area of a field changes the same way together, the field
// makes a transition, and a flash is two of them. For each frame the window is the second
// ending at it.
class FlashAnalyser
{
public:
    // At most 64 frames a second: windows are kept as the bits of one word.
    static constexpr int MAX_FPS = 64;

    FlashAnalyser(int width, int height, int fps, const Field& field, const Thresholds& thresholds = Thresholds());
    ~FlashAnalyser();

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
    // Keeps a copy of the worst window's frame and transitions (for a picture of where it flashes).
    void keepWorstWindow(bool keep) { m_keepWorst = keep; }
    const WorstWindow& worstWindow() const { return m_worst; }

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

    // One sample of a pixel's relative luminance: +1 or -1 when it completes a rise or a fall,
    // the change from the last valley or peak being at least the step with the darker state
    // below the limit; 0 otherwise.
    static int stepLuminance(Walk& walk, float luminance, const Thresholds& thresholds);
    // One sample of the red measure: a change of more than the step, to or from a saturated
    // red state.
    static int stepRed(Walk& walk, float red, bool saturated, const Thresholds& thresholds);

    int m_width;
    int m_height;
    int m_fps;
    Field m_field;
    Thresholds m_thresholds;
    int64_t m_areaThreshold;
    int m_frames = 0;
    bool m_started = false;
    std::vector<Walk> m_luminance;
    std::vector<Walk> m_red;
    std::unique_ptr<AreaTransitions> m_general;
    std::unique_ptr<AreaTransitions> m_redArea;
    std::vector<SecondReport> m_seconds;
    int m_lastGeneral = 0;
    int m_lastRed = 0;
    double m_lastMean = 0.0;
    bool m_keepWorst = false;
    WorstWindow m_worst;
};

// Relative luminance of an 8-bit sRGB colour, 0 to 1.
float relativeLuminance(uint8_t r, uint8_t g, uint8_t b);

// "12 s analysed, 2 failing (4, 5), worst second 5: 6 general, 0 red flashes; steepest change
// of the mean luminance 0.41 a frame, in second 5".
std::string summarise(const std::vector<SecondReport>& seconds, const Thresholds& thresholds,
                      double offsetSeconds = 0.0);

} // namespace flash
