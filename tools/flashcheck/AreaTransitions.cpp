#include "AreaTransitions.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace flash {

namespace {

// Field corners every `step` pixels along one side, the last flush with the picture's edge.
std::vector<int> corners(int picture, int field, int step)
{
    std::vector<int> at;
    const int last = std::max(0, picture - field);
    for (int c = 0; c < last; c += step)
        at.push_back(c);
    at.push_back(last);
    return at;
}

} // namespace

int AreaTransitions::togetherFrames(int fps)
{
    return std::max(1, int(std::lround(fps * 0.07)));
}

AreaTransitions::AreaTransitions(int width, int height, int fps, const Field& field, int64_t areaThreshold)
    : m_width(width), m_height(height), m_field{std::min(field.width, width), std::min(field.height, height)},
      m_areaThreshold(areaThreshold), m_windowMask(fps >= 64 ? ~uint64_t(0) : (uint64_t(1) << fps) - 1),
      m_together(togetherFrames(fps)), m_recentMarked(size_t(m_together), 0)
{
    const size_t pixels = size_t(width) * size_t(height);
    m_lastFrame.assign(pixels, INT_MIN / 2);
    m_lastDirection.assign(pixels, 0);
    m_pixelWindows.assign(pixels, 0);
    // Fields every eighth of the field's height: the one holding the most of a flashing area
    // is never more than a sixteenth of a field off a corner tried.
    const int step = std::max(1, int(std::lround(m_field.height / 8.0)));
    for (int y : corners(height, m_field.height, step))
        for (int x : corners(width, m_field.width, step))
            m_positions.push_back(Position{x, y, 0, 0});
}

int AreaTransitions::pixelTransitions(size_t pixel) const
{
    return std::popcount(m_pixelWindows[pixel]);
}

void AreaTransitions::buildSummedAreas()
{
    const size_t stride = size_t(m_width) + 1;
    m_upTable.assign(stride * size_t(m_height + 1), 0);
    m_downTable.assign(stride * size_t(m_height + 1), 0);
    for (int y = 0; y < m_height; ++y) {
        uint32_t upRow = 0, downRow = 0;
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * m_width + x;
            const bool recent = m_frame - m_lastFrame[i] < m_together;
            upRow += recent && m_lastDirection[i] > 0 ? 1u : 0u;
            downRow += recent && m_lastDirection[i] < 0 ? 1u : 0u;
            const size_t at = size_t(y + 1) * stride + x + 1, above = size_t(y) * stride + x + 1;
            m_upTable[at] = m_upTable[above] + upRow;
            m_downTable[at] = m_downTable[above] + downRow;
        }
    }
}

uint32_t AreaTransitions::boxSum(const std::vector<uint32_t>& table, int x, int y) const
{
    const size_t stride = size_t(m_width) + 1;
    const uint32_t* top = &table[size_t(y) * stride];
    const uint32_t* bottom = &table[size_t(y + m_field.height) * stride];
    return bottom[x + m_field.width] - bottom[x] - top[x + m_field.width] + top[x];
}

int AreaTransitions::endFrame()
{
    std::rotate(m_recentMarked.rbegin(), m_recentMarked.rbegin() + 1, m_recentMarked.rend());
    m_recentMarked[0] = m_marked;
    m_marked = 0;
    int64_t recent = 0;
    for (int64_t n : m_recentMarked)
        recent += n;
    // Too few pixels changed lately for any field to hold the area: only the windows move on.
    const bool possible = recent >= m_areaThreshold;
    if (possible)
        buildSummedAreas();
    int most = -1;
    for (Position& p : m_positions) {
        bool changed = false;
        if (possible) {
            // Pixels changing the other way at the same time cancel: a field of grain, noise or
            // a moving pattern, as many pixels brightening as darkening, does not flash.
            const int64_t rise = int64_t(boxSum(m_upTable, p.x, p.y)) - int64_t(boxSum(m_downTable, p.x, p.y));
            // Transitions alternate: after a rise the field can only fall next, and back.
            const int8_t next = p.direction != 0 ? int8_t(-p.direction) : rise >= 0 ? int8_t(1) : int8_t(-1);
            // Pixels stay recent for a few frames: the field's next transition, the other way,
            // needs pixels of its own that outnumber them.
            if (next * rise >= m_areaThreshold) {
                p.direction = next;
                changed = true;
            }
        }
        p.window = ((p.window << 1) | uint64_t(changed)) & m_windowMask;
        const int flashes = std::popcount(p.window) / 2;
        if (flashes > most) {
            most = flashes;
            m_worstX = p.x;
            m_worstY = p.y;
        }
    }
    ++m_frame;
    return most;
}

} // namespace flash
