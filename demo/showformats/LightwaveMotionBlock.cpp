#include "showformats/LightwaveMotionBlock.h"

#include "formats/EnvelopeBlock.h"
#include "formats/TextFields.h"
#include "formats/TextLineReader.h"
#include "showformats/LightwaveSceneFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>

namespace {

constexpr int kFirstRotationChannel = 3;
constexpr int kLastRotationChannel = 5;
constexpr int kSplineFieldCount = 5;     // frame, linear flag, tension, continuity, bias
constexpr int kChannelKeyFieldCount = 6; // value, time, span type, tension, continuity, bias
constexpr int32_t kFirstPerChannelVersion = 2;
constexpr const char* kBehaviorsWord = "Pre/PostBehavior";

struct BlockLine
{
    int number = 0;
    std::string text;
};

// How many fields the line holds when every one is a finite number (the first `capacity` of them
// copied out), or -1 when one is not.
int readNumbers(const std::string& text, float* numbers = nullptr, int capacity = 0)
{
    TextFields fields(text);
    std::string_view field;
    int found = 0;
    while (fields.next(field)) {
        float value = 0.f;
        if (!parseFloat(field, value) || !std::isfinite(value))
            return -1;
        if (found < capacity)
            numbers[found] = value;
        ++found;
    }
    return found;
}

float channelValue(int channel, float value)
{
    return channel >= kFirstRotationChannel && channel <= kLastRotationChannel ? degreesToRadians(value) : value;
}

class MotionBlockReader
{
public:
    MotionBlockReader(TextLineReader& lines, const MotionFormat& format)
        : m_lines(lines), m_format(format), m_openedAt(lines.lineNumber())
    {
    }

    bool read(LightwaveItem& item, MotionLayout& layout)
    {
        int32_t channelCount = 0, keyCount = 0;
        if (!readCount("its channel count", channelCount))
            return false;
        if (channelCount < 1 || channelCount > LightwaveItem::kChannelCount)
            return fail(m_countLine, " has %d channels; 1 to %d are read", channelCount, LightwaveItem::kChannelCount);
        if (!readCount("its key count", keyCount) || !checkKeyCount(keyCount, ""))
            return false;
        if (!chooseLayout(channelCount, layout))
            return false;

        RefPtr<Envelope> channels[LightwaveItem::kChannelCount];
        for (int k = 0; k < channelCount; ++k)
            channels[k] = new Envelope();
        if (!(layout == MotionLayout::PerKey ? readPerKey(channelCount, keyCount, channels)
                                             : readPerChannel(channelCount, keyCount, channels)))
            return false;

        item.channelCount = channelCount;
        for (bool& animated : item.animated)
            animated = false;
        for (int k = 0; k < LightwaveItem::kChannelCount; ++k) {
            item.channels[k] = channels[k];
            if (channels[k] && channels[k]->getKeyCount() > 1)
                item.animated[k / 3] = true;
        }
        return true;
    }

private:
    // Both layouts open with the channel count and a key count; the first key tells them apart.
    bool chooseLayout(int channelCount, MotionLayout& layout)
    {
        layout = MotionLayout::PerKey;
        if (m_format.version < kFirstPerChannelVersion)
            return true;
        const BlockLine* first = peek(0);
        if (!first)
            return false;
        const int numbers = readNumbers(first->text);
        if (numbers == channelCount && channelCount != kChannelKeyFieldCount)
            return true;
        if (numbers == kChannelKeyFieldCount && channelCount != kChannelKeyFieldCount) {
            layout = MotionLayout::PerChannel;
            return true;
        }
        if (numbers == kChannelKeyFieldCount) {
            // Six channels and six numbers fit both: per key, the frame line of five numbers follows.
            const BlockLine* second = peek(1);
            if (!second)
                return false;
            if (readNumbers(second->text) != kSplineFieldCount)
                layout = MotionLayout::PerChannel;
            return true;
        }
        return fail(first->number,
                    " fits neither layout of its version here: per key, this line holds the %d channel values of "
                    "a key; per channel, the %d numbers of a key (value, time, span type, tension, continuity, bias)",
                    channelCount, kChannelKeyFieldCount);
    }

    bool readPerKey(int channelCount, int keyCount, RefPtr<Envelope>* channels)
    {
        for (int n = 1; n <= keyCount; ++n) {
            float values[LightwaveItem::kChannelCount];
            float spline[kSplineFieldCount];
            BlockLine line;
            if (!readLineOf(channelCount, values, line) || !readLineOf(kSplineFieldCount, spline, line))
                return false;
            const float linearFlag = spline[1];
            if (linearFlag != 0.f && linearFlag != 1.f)
                return fail(line.number, ", key %d: linear flag %g is neither 0 nor 1", n, double(linearFlag));
            EnvelopeKey key;
            // Through seconds, as newer files store times, so the writer's form reads back to the same beats.
            key.m_time = secondsToBeats(float(double(spline[0]) / double(m_format.framesPerSecond)), m_format.tempo);
            key.m_spantype = linearFlag == 1.f ? EnvelopeKey::ST_LINEAR : EnvelopeKey::ST_TCB;
            key.m_tension = spline[2];
            key.m_continuity = spline[3];
            key.m_bias = spline[4];
            for (int k = 0; k < channelCount; ++k) {
                key.m_value = channelValue(k, values[k]);
                if (const char* field = nonFiniteField(key))
                    return fail(line.number, ", key %d: the %s is not a finite number", n, field);
                channels[k]->addKey(key);
            }
        }
        return true;
    }

    bool readPerChannel(int channelCount, int firstKeyCount, RefPtr<Envelope>* channels)
    {
        for (int k = 0; k < channelCount; ++k) {
            int32_t keyCount = firstKeyCount;
            if (k > 0) {
                const std::string what = "the key count of channel " + std::to_string(k);
                if (!readCount(what.c_str(), keyCount) ||
                    !checkKeyCount(keyCount, (", channel " + std::to_string(k)).c_str()))
                    return false;
            }
            for (int n = 1; n <= keyCount; ++n) {
                float numbers[kChannelKeyFieldCount];
                BlockLine line;
                if (!readLineOf(kChannelKeyFieldCount, numbers, line))
                    return false;
                const float span = numbers[2];
                if (!(span >= 0.f && span <= float(EnvelopeKey::ST_CATMULLROM) && span == std::floor(span)))
                    return fail(line.number, ", channel %d key %d: span type %g is not one of 0 to 6", k, n,
                                double(span));
                EnvelopeKey key;
                key.m_value = channelValue(k, numbers[0]);
                key.m_time = secondsToBeats(numbers[1], m_format.tempo);
                key.m_spantype = int32_t(span);
                key.m_tension = numbers[3];
                key.m_continuity = numbers[4];
                key.m_bias = numbers[5];
                if (const char* field = nonFiniteField(key))
                    return fail(line.number, ", channel %d key %d: the %s is not a finite number", k, n, field);
                channels[k]->addKey(key);
            }
        }
        return readBehaviors(channelCount, channels);
    }

    // "Pre/PostBehavior" and a pair per channel, in channel order.
    bool readBehaviors(int channelCount, RefPtr<Envelope>* channels)
    {
        BlockLine line;
        if (!next(line))
            return false;
        const int wanted = 2 * channelCount;
        TextFields fields(line.text);
        std::string_view field;
        if (!fields.next(field) || field != kBehaviorsWord)
            return fail(line.number, " needs its \"%s\" line with %d behaviours here", kBehaviorsWord, wanted);
        int32_t behaviors[2 * LightwaveItem::kChannelCount];
        int found = 0;
        while (fields.next(field)) {
            int32_t behavior = -1;
            if (found == wanted)
                return fail(line.number, " holds more than %d behaviours, a pair per channel", wanted);
            if (!parseInt(field, behavior) || !Envelope::isValidBehavior(behavior))
                return fail(line.number, ", channel %d: unknown behaviour \"%.*s\" (known are 0 to 5)", found / 2,
                            int(field.size()), field.data());
            behaviors[found++] = behavior;
        }
        if (found != wanted)
            return fail(line.number, " holds %d behaviours, not a pair for each of its %d channels", found,
                        channelCount);
        for (int k = 0; k < channelCount; ++k) {
            channels[k]->setPreBehavior(behaviors[2 * k]);
            channels[k]->setPostBehavior(behaviors[2 * k + 1]);
        }
        return true;
    }

    // The next line as one whole number.
    bool readCount(const char* what, int32_t& count)
    {
        BlockLine line;
        if (!next(line))
            return false;
        TextFields fields(line.text);
        std::string_view field, extra;
        if (!fields.next(field) || !parseInt(field, count) || fields.next(extra))
            return fail(line.number, " needs %s here", what);
        m_countLine = line.number;
        return true;
    }

    bool checkKeyCount(int32_t count, const char* channel)
    {
        if (count >= 1)
            return true;
        return fail(m_countLine, "%s has %d keys; it needs one at least", channel, count);
    }

    // The next line, exactly `count` finite numbers.
    bool readLineOf(int count, float* numbers, BlockLine& line)
    {
        if (!next(line))
            return false;
        if (readNumbers(line.text, numbers, count) != count)
            return fail(line.number, " needs %d finite numbers on this line", count);
        return true;
    }

    bool next(BlockLine& line)
    {
        if (!m_pending.empty()) {
            line = std::move(m_pending.front());
            m_pending.pop_front();
            return true;
        }
        if (!m_lines.next(line.text))
            return dataEnds();
        line.number = m_lines.lineNumber();
        return true;
    }

    // A line ahead, read but not taken; null at the end of the data.
    const BlockLine* peek(size_t index)
    {
        while (m_pending.size() <= index) {
            BlockLine line;
            if (!m_lines.next(line.text)) {
                dataEnds();
                return nullptr;
            }
            line.number = m_lines.lineNumber();
            m_pending.push_back(std::move(line));
        }
        return &m_pending[index];
    }

    bool dataEnds()
    {
        m_lines.report("the data ends inside the motion block opened at line %d (format version %d)", m_openedAt,
                       m_format.version);
        return false;
    }

    // One line: the block, its format version, then `format`.
    bool fail(int lineNumber, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        char message[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
        m_lines.reportAt(lineNumber, "the motion block opened at line %d (format version %d)%s", m_openedAt,
                         m_format.version, message);
        return false;
    }

    TextLineReader& m_lines;
    const MotionFormat m_format;
    const int m_openedAt;
    int m_countLine = 0;
    // Lines read ahead to choose the layout, not yet taken.
    std::deque<BlockLine> m_pending;
};

} // namespace

bool readMotionBlock(TextLineReader& lines, const MotionFormat& format, LightwaveItem& item, MotionLayout& layout)
{
    return MotionBlockReader(lines, format).read(item, layout);
}
