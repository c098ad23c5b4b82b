#include "showformats/LightwaveMotionBlock.h"

#include "formats/EnvelopeBlock.h"
#include "formats/TextFields.h"
#include "formats/TextLineReader.h"
#include "showformats/LightwaveSceneFormat.h"

#include <cmath>
#include <string>

namespace {

constexpr int kFirstRotationChannel = 3;
constexpr int kLastRotationChannel = 5;
constexpr int kSplineFieldCount = 5;

// The next line as one whole number; false with a log line when it is missing or is not one.
bool readCount(TextLineReader& lines, const char* what, int openedAt, int32_t& count)
{
    std::string line;
    if (!lines.next(line)) {
        lines.report("the data ends inside the motion block opened at line %d", openedAt);
        return false;
    }
    TextFields fields(line);
    std::string_view field, extra;
    if (!fields.next(field) || !parseInt(field, count) || fields.next(extra)) {
        lines.report("the motion block opened at line %d needs its %s here", openedAt, what);
        return false;
    }
    return true;
}

// One line of numbers, exactly `count` of them.
bool readNumbers(TextLineReader& lines, int openedAt, float* numbers, int count)
{
    std::string line;
    if (!lines.next(line)) {
        lines.report("the data ends inside the motion block opened at line %d", openedAt);
        return false;
    }
    TextFields fields(line);
    std::string_view field;
    int found = 0;
    while (fields.next(field)) {
        if (found == count || !parseFloat(field, numbers[found]) || !std::isfinite(numbers[found])) {
            found = -1;
            break;
        }
        ++found;
    }
    if (found != count) {
        lines.report("the motion block opened at line %d needs %d finite numbers on this line", openedAt, count);
        return false;
    }
    return true;
}

} // namespace

bool readMotionBlock(TextLineReader& lines, const MotionTiming& timing, LightwaveItem& item)
{
    const int openedAt = lines.lineNumber();
    int32_t channelCount = 0, keyCount = 0;
    if (!readCount(lines, "channel count", openedAt, channelCount))
        return false;
    if (channelCount < 1 || channelCount > LightwaveItem::kChannelCount) {
        lines.report("the motion block opened at line %d has %d channels; 1 to %d are read", openedAt, channelCount,
                     LightwaveItem::kChannelCount);
        return false;
    }
    if (!readCount(lines, "key count", openedAt, keyCount))
        return false;
    if (keyCount < 1) {
        lines.report("the motion block opened at line %d has %d keys; it needs one at least", openedAt, keyCount);
        return false;
    }

    RefPtr<Envelope> channels[LightwaveItem::kChannelCount];
    for (int k = 0; k < channelCount; ++k)
        channels[k] = new Envelope();
    for (int n = 1; n <= keyCount; ++n) {
        float values[LightwaveItem::kChannelCount];
        float spline[kSplineFieldCount];
        if (!readNumbers(lines, openedAt, values, channelCount) ||
            !readNumbers(lines, openedAt, spline, kSplineFieldCount))
            return false;
        const float linearFlag = spline[1];
        if (linearFlag != 0.f && linearFlag != 1.f) {
            lines.report("key %d: linear flag %g is neither 0 nor 1", n, double(linearFlag));
            return false;
        }
        EnvelopeKey key;
        // Through seconds, as newer files store times, so the writer's form reads back to the same beats.
        key.m_time = secondsToBeats(float(double(spline[0]) / double(timing.framesPerSecond)), timing.tempo);
        key.m_spantype = linearFlag == 1.f ? EnvelopeKey::ST_LINEAR : EnvelopeKey::ST_TCB;
        key.m_tension = spline[2];
        key.m_continuity = spline[3];
        key.m_bias = spline[4];
        for (int k = 0; k < channelCount; ++k) {
            key.m_value = k >= kFirstRotationChannel && k <= kLastRotationChannel ? degreesToRadians(values[k]) : values[k];
            if (const char* field = nonFiniteField(key)) {
                lines.report("key %d: the %s is not a finite number", n, field);
                return false;
            }
            channels[k]->addKey(key);
        }
    }

    for (int k = 0; k < LightwaveItem::kChannelCount; ++k)
        item.channels[k] = channels[k];
    item.channelCount = channelCount;
    for (bool& animated : item.animated)
        animated = false;
    if (keyCount > 1)
        for (int k = 0; k < channelCount; ++k)
            item.animated[k / 3] = true;
    return true;
}
