#include "FlashAnalyser.h"

#include "AreaTransitions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace flash {

namespace {

const std::array<float, 256>& linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[size_t(i)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// Small slack so that a change of exactly the step, as 8-bit values give it, counts.
constexpr float kSlack = 1e-6f;

} // namespace

int FlashAnalyser::stepLuminance(Walk& w, float v, const Thresholds& t)
{
    const float step = t.luminanceStep - kSlack;
    if (w.direction >= 0) {
        w.high = std::max(w.high, v);
        if (w.high - v >= step && v < t.darkLimit) {
            w.direction = -1;
            w.low = v;
            return -1;
        }
    }
    if (w.direction <= 0) {
        w.low = std::min(w.low, v);
        if (v - w.low >= step && w.low < t.darkLimit) {
            w.direction = 1;
            w.high = v;
            return 1;
        }
    }
    return 0;
}

int FlashAnalyser::stepRed(Walk& w, float v, bool saturated, const Thresholds& t)
{
    if (w.direction >= 0) {
        if (v > w.high) {
            w.high = v;
            w.highRed = saturated;
        }
        if (w.high - v > t.redStep && (w.highRed || saturated)) {
            w.direction = -1;
            w.low = v;
            w.lowRed = saturated;
            return -1;
        }
    }
    if (w.direction <= 0) {
        if (v < w.low) {
            w.low = v;
            w.lowRed = saturated;
        }
        if (v - w.low > t.redStep && (w.lowRed || saturated)) {
            w.direction = 1;
            w.high = v;
            w.highRed = saturated;
            return 1;
        }
    }
    return 0;
}

float relativeLuminance(uint8_t r, uint8_t g, uint8_t b)
{
    const std::array<float, 256>& lin = linearTable();
    return 0.2126f * lin[r] + 0.7152f * lin[g] + 0.0722f * lin[b];
}

Field Field::forHeight(int pictureHeight)
{
    Field field;
    field.height = std::max(1, int(std::lround(pictureHeight / 3.0)));
    field.width = std::max(1, int(std::lround(field.height * 4.0 / 3.0)));
    return field;
}

FlashAnalyser::FlashAnalyser(int width, int height, int fps, const Field& field, const Thresholds& thresholds)
    : m_width(width), m_height(height), m_fps(std::clamp(fps, 1, MAX_FPS)), m_field(field), m_thresholds(thresholds),
      m_areaThreshold(std::max<int64_t>(1, int64_t(std::ceil(double(field.area()) * thresholds.areaFraction))))
{
    const size_t pixels = size_t(width) * size_t(height);
    m_luminance.resize(pixels);
    m_red.resize(pixels);
    m_general = std::make_unique<AreaTransitions>(width, height, m_fps, field, m_areaThreshold);
    m_redArea = std::make_unique<AreaTransitions>(width, height, m_fps, field, m_areaThreshold);
}

FlashAnalyser::~FlashAnalyser() = default;

void FlashAnalyser::addFrame(const uint8_t* rgb)
{
    const std::array<float, 256>& lin = linearTable();
    const Thresholds& t = m_thresholds;
    const size_t pixels = m_luminance.size();
    double luminanceSum = 0.0;
    for (size_t i = 0; i < pixels; ++i) {
        const float r = lin[rgb[3 * i]], g = lin[rgb[3 * i + 1]], b = lin[rgb[3 * i + 2]];
        const float luminance = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        luminanceSum += luminance;
        const float red = std::max(0.0f, r - g - b) * 320.0f;
        const float sum = r + g + b;
        const bool saturated = sum > 0.0f && r >= t.saturatedRed * sum;
        Walk& lw = m_luminance[i];
        Walk& rw = m_red[i];
        if (!m_started) {
            lw.low = lw.high = luminance;
            rw.low = rw.high = red;
            rw.lowRed = rw.highRed = saturated;
            continue;
        }
        m_general->mark(i, stepLuminance(lw, luminance, t));
        m_redArea->mark(i, stepRed(rw, red, saturated, t));
    }
    if (!m_started) {
        // The first frame only sets where every pixel starts.
        m_started = true;
    } else {
        m_lastGeneral = m_general->endFrame();
        m_lastRed = m_redArea->endFrame();
        const int worst = std::max(m_lastGeneral, m_lastRed);
        if (m_keepWorst && worst > m_worst.flashes) {
            const AreaTransitions& area = m_lastRed > m_lastGeneral ? *m_redArea : *m_general;
            m_worst.frame = m_frames;
            m_worst.flashes = worst;
            m_worst.red = m_lastRed > m_lastGeneral;
            m_worst.fieldX = area.worstFieldX();
            m_worst.fieldY = area.worstFieldY();
            m_worst.rgb.assign(rgb, rgb + pixels * 3);
            m_worst.transitions.resize(pixels);
            for (size_t i = 0; i < pixels; ++i)
                m_worst.transitions[i] = uint8_t(area.pixelTransitions(i));
        }
    }
    const double mean = pixels > 0 ? luminanceSum / double(pixels) : 0.0;
    const int second = m_frames / m_fps;
    if (int(m_seconds.size()) <= second)
        m_seconds.push_back(SecondReport{second, 0, 0, 0.0f});
    SecondReport& report = m_seconds.back();
    report.generalFlashes = std::max(report.generalFlashes, m_lastGeneral);
    report.redFlashes = std::max(report.redFlashes, m_lastRed);
    if (m_frames > 0)
        report.steepestMeanChange = std::max(report.steepestMeanChange, float(std::fabs(mean - m_lastMean)));
    m_lastMean = mean;
    ++m_frames;
}

std::string summarise(const std::vector<SecondReport>& seconds, const Thresholds& thresholds, double offsetSeconds)
{
    std::vector<int> failing;
    const SecondReport* worst = nullptr;
    const SecondReport* steepest = nullptr;
    for (const SecondReport& s : seconds) {
        if (s.fails(thresholds))
            failing.push_back(s.second);
        if (!worst || std::max(s.generalFlashes, s.redFlashes) > std::max(worst->generalFlashes, worst->redFlashes))
            worst = &s;
        if (!steepest || s.steepestMeanChange > steepest->steepestMeanChange)
            steepest = &s;
    }
    char text[256];
    std::string out;
    std::snprintf(text, sizeof text, "%zu s analysed, %zu failing", seconds.size(), failing.size());
    out = text;
    if (!failing.empty()) {
        out += " (";
        for (size_t i = 0; i < failing.size() && i < 12; ++i) {
            std::snprintf(text, sizeof text, "%s%g", i ? ", " : "", failing[i] + offsetSeconds);
            out += text;
        }
        out += failing.size() > 12 ? ", ...)" : ")";
    }
    if (worst) {
        std::snprintf(text, sizeof text, ", worst second %g: %d general, %d red flashes", worst->second + offsetSeconds,
                      worst->generalFlashes, worst->redFlashes);
        out += text;
    }
    if (steepest) {
        std::snprintf(text, sizeof text, "; steepest change of the mean luminance %.3f a frame, in second %g",
                      steepest->steepestMeanChange, steepest->second + offsetSeconds);
        out += text;
    }
    return out;
}

} // namespace flash
