#include "formats/EnvelopeBlock.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "formats/TextFields.h"
#include "formats/TextLineReader.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kOpen = "{ Envelope";
constexpr char kClose = '}';
constexpr const char* kKey = "Key ";
constexpr const char* kBehaviors = "Behaviors ";

// Fills key fields from the line's numbers in file order; fields missing at the end keep their defaults.
class KeyFieldReader
{
public:
    explicit KeyFieldReader(TextFields& fields) : m_fields(fields) {}
    void operator()(float& value, const char* name) { take(name, [&](std::string_view f) { return parseFloat(f, value); }); }
    void operator()(int32_t& value, const char* name) { take(name, [&](std::string_view f) { return parseInt(f, value); }); }
    const char* badField() const { return m_badField; }
    const std::string& badText() const { return m_badText; }

private:
    template <class Parse>
    void take(const char* name, Parse parse)
    {
        std::string_view field;
        if (m_ended || m_badField)
            return;
        if (!m_fields.next(field)) {
            m_ended = true;
            return;
        }
        if (!parse(field)) {
            m_badField = name;
            m_badText = std::string(field);
        }
    }

    TextFields& m_fields;
    bool m_ended = false;
    const char* m_badField = nullptr;
    std::string m_badText;
};

class KeyFieldWriter
{
public:
    void operator()(const float& value, const char*) { m_text += ' ' + formatFloat(value); }
    void operator()(const int32_t& value, const char*) { m_text += ' ' + std::to_string(value); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text = "Key";
};

bool validTempo(float tempo) { return std::isfinite(tempo) && tempo > 0.f; }

float beatsToSeconds(float beats, float tempo)
{
    return exactPreimage(beats, float(double(beats) * 60.0 / double(tempo)),
                         [tempo](float seconds) { return secondsToBeats(seconds, tempo); });
}

bool readKey(TextLineReader& lines, std::string_view text, int number, float tempo, EnvelopeKey& key)
{
    TextFields fields(text);
    std::string_view word;
    fields.next(word);
    KeyFieldReader reader(fields);
    transferKey(reader, key);
    if (reader.badField()) {
        lines.report("key %d: \"%s\" is not a valid %s", number, reader.badText().c_str(), reader.badField());
        return false;
    }
    if (!EnvelopeKey::isValidSpanType(key.m_spantype)) {
        lines.report("key %d: unknown span type %d (known are 0 to 6)", number, key.m_spantype);
        return false;
    }
    key.m_time = secondsToBeats(key.m_time, tempo);
    if (const char* field = nonFiniteField(key)) {
        lines.report("key %d: the %s is not a finite number", number, field);
        return false;
    }
    return true;
}

bool readBehaviors(TextLineReader& lines, std::string_view text, Envelope& envelope)
{
    TextFields fields(text);
    std::string_view word, field;
    fields.next(word);
    int32_t behavior[2] = {envelope.getPreBehavior(), envelope.getPostBehavior()};
    for (int32_t& b : behavior) {
        if (!fields.next(field))
            break;
        if (!parseInt(field, b) || !Envelope::isValidBehavior(b)) {
            lines.report("unknown envelope behaviour \"%.*s\" (known are 0 to 5)", int(field.size()), field.data());
            return false;
        }
    }
    envelope.setPreBehavior(behavior[0]);
    envelope.setPostBehavior(behavior[1]);
    return true;
}

} // namespace

float secondsToBeats(float seconds, float tempo) { return float(double(seconds) * double(tempo) / 60.0); }

bool readEnvelopeBlock(TextLineReader& lines, RefPtr<Envelope>& envelope, float tempo)
{
    ASSERT(envelope, "pass an envelope to read the block into");
    if (!validTempo(tempo)) {
        lines.report("tempo %g is not a positive number of beats per minute", double(tempo));
        return false;
    }
    std::string line;
    if (!lines.next(line)) {
        lines.report("the data ends where an envelope block should start");
        return false;
    }
    if (line.find(kOpen) == std::string::npos) {
        lines.report("expected \"%s\" to open an envelope block", kOpen);
        return false;
    }
    int openedAt = lines.lineNumber();

    int32_t count = -1;
    if (lines.next(line)) {
        TextFields fields(line);
        std::string_view field;
        if (!fields.next(field) || !parseInt(field, count) || count < 0) {
            lines.report("the envelope block opened at line %d has no key count", openedAt);
            return false;
        }
    }

    int keys = 0;
    while (lines.next(line)) {
        if (line.find(kClose) != std::string::npos) {
            if (keys != count) {
                lines.report("the envelope block opened at line %d holds %d keys, its count says %d", openedAt, keys,
                             count);
                return false;
            }
            return true;
        }
        if (std::size_t at = line.find(kKey); at != std::string::npos) {
            if (++keys > count) {
                lines.report("the envelope block opened at line %d holds more keys than its count %d", openedAt,
                             count);
                return false;
            }
            EnvelopeKey key;
            if (!readKey(lines, std::string_view(line).substr(at), keys, tempo, key))
                return false;
            envelope->addKey(key);
        } else if (std::size_t at = line.find(kBehaviors); at != std::string::npos) {
            if (!readBehaviors(lines, std::string_view(line).substr(at), *envelope))
                return false;
        }
    }
    lines.report("the data ends inside the envelope block opened at line %d", openedAt);
    return false;
}

bool writeEnvelopeBlock(std::ostream& out, const Envelope& envelope, float tempo)
{
    if (!validTempo(tempo)) {
        Log::instance().writeFormatted("Envelope block: tempo %g is not a positive number of beats per minute",
                                       double(tempo));
        return false;
    }
    out << kOpen << "\n  " << envelope.getKeyCount() << '\n';
    for (int i = 0; i < envelope.getKeyCount(); ++i) {
        EnvelopeKey key = envelope.getKey(i);
        key.m_time = beatsToSeconds(key.m_time, tempo);
        KeyFieldWriter writer;
        transferKey(writer, key);
        out << "  " << writer.text() << '\n';
    }
    out << "  " << kBehaviors << envelope.getPreBehavior() << ' ' << envelope.getPostBehavior() << '\n' << kClose
        << '\n';
    return bool(out);
}
