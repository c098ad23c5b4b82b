#pragma once

#include "FlashAnalyser.h"

#include <cstdint>
#include <vector>

namespace flash {

// The transitions of one measure (relative luminance, or the red measure) over the picture:
// which pixels changed lately and which way, and for field-sized rectangles on a fine grid the
// area transitions, where the pixels of the field changing one way together outnumber those
// changing the other way by the threshold's area. A field's flashes are the pairs of its area
// transitions within the last second: flashes of the picture occurring concurrently over the
// area. A balanced change, as many pixels brightening as darkening (film grain, noise, a pattern
// moving across the field), leaves the field's light as it was and makes none.
class AreaTransitions
{
public:
    AreaTransitions(int width, int height, int fps, const Field& field, int64_t areaThreshold);

    // This frame's transition of one pixel: +1 up, -1 down, 0 none. Every pixel, every frame.
    void mark(size_t pixel, int direction)
    {
        uint64_t& window = m_pixelWindows[pixel];
        window = ((window << 1) | uint64_t(direction != 0)) & m_windowMask;
        if (direction != 0) {
            m_lastFrame[pixel] = m_frame;
            m_lastDirection[pixel] = int8_t(direction);
            ++m_marked;
        }
    }
    // After the frame's pixels: the fields' area transitions of this frame, and the most
    // flashes any field holds in the second ending with it.
    int endFrame();

    // The transitions a pixel made in the last second, whether together with others or not.
    int pixelTransitions(size_t pixel) const;
    // The top left corner of the field with the most flashes at the last frame.
    int worstFieldX() const { return m_worstX; }
    int worstFieldY() const { return m_worstY; }

    // Pixels changing within this many frames of each other change together: a change that
    // takes a few frames reaches its pixels' thresholds on neighbouring frames.
    static int togetherFrames(int fps);

private:
    struct Position
    {
        int x = 0;
        int y = 0;
        int8_t direction = 0;
        uint64_t window = 0;
    };

    void buildSummedAreas();
    uint32_t boxSum(const std::vector<uint32_t>& table, int x, int y) const;

    int m_width;
    int m_height;
    Field m_field;
    int64_t m_areaThreshold;
    uint64_t m_windowMask;
    int m_together;
    int m_frame = 0;
    int64_t m_marked = 0;
    // Pixels marked in each of the last frames, newest first.
    std::vector<int64_t> m_recentMarked;
    // Each pixel's latest transition: its frame and direction. Only the latest counts, so a
    // pixel that rose and fell again within the frames that count as together only falls.
    std::vector<int> m_lastFrame;
    std::vector<int8_t> m_lastDirection;
    std::vector<uint64_t> m_pixelWindows;
    std::vector<uint32_t> m_upTable;
    std::vector<uint32_t> m_downTable;
    std::vector<Position> m_positions;
    int m_worstX = 0;
    int m_worstY = 0;
};

} // namespace flash
