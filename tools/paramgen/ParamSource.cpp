/*
 * Turns a text description of a show part's parameters into the binary file for that part.
 * parseParamSource reads it line by line as blocks that run from a heading to `end`, and fills a
 * ParamSource; plain record fields are matched by name through FieldSetter, while envelopes have
 * their own key and behaviour lines. writeParamFile then puts the records one after another in the
 * order of a PartLayout, taken from partLayouts or built alike. Both report failure by returning
 * false with a message in `error`.
 */
#include "ParamSource.h"

#include "formats/EnvelopeRecord.h"
#include "formats/RecordIO.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// Succeeds only if the entire text is one number in range: "12x" fails because parsing stops
// before the end. Bytes go through int first, so 256 and -1 are refused rather than wrapped.
template <class T>
bool parseNumber(const std::string& text, T& value)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        int v = 0;
        if (!parseNumber(text, v) || v < 0 || v > 255)
            return false;
        value = static_cast<uint8_t>(v);
        return true;
    } else {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    }
}

// Sets the field called `name` of a record from the words after it.
struct FieldSetter
{
    // Both references point into the parser's current line, so a setter must not outlive it.
    const std::string& name;
    const std::vector<std::string>& values;
    bool found = false;
    std::string problem;

    template <class T>
    void operator()(T& field, const char* fieldName)
    {
        // The record offers its fields one after another; once one has matched, later ones are
        // passed over.
        if (found || name != fieldName)
            return;
        found = true;
        if (values.size() != 1 || !parseNumber(values[0], field))
            problem = "\"" + name + "\" takes one number";
    }
    // More specialised than the general array overload below, so character arrays land here and
    // are refused: a tag keeps the value the record already has.
    template <std::size_t N>
    void operator()(std::array<char, N>&, const char* fieldName)
    {
        if (name == fieldName) {
            found = true;
            problem = "\"" + name + "\" is a fixed tag";
        }
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N>& field, const char* fieldName)
    {
        if (found || name != fieldName)
            return;
        found = true;
        bool ok = values.size() == N;
        // Stops at the first bad word. Elements before it are already stored by then, but
        // `problem` makes the whole parse fail.
        for (std::size_t i = 0; ok && i < N; ++i)
            ok = parseNumber(values[i], field[i]);
        if (!ok)
            problem = "\"" + name + "\" takes " + std::to_string(N) + " numbers";
    }
};

struct NamedCode
{
    const char* name;
    int32_t code;
};

// These numbers are stored in the keys as they stand, so renumbering changes the meaning of the
// data written. The two tables are separate: "linear" is 3 as a span but 5 as a behaviour.
constexpr NamedCode kSpanTypes[] = {{"tcb", 0},    {"hermite", 1},  {"bezier", 2},    {"linear", 3},
                                    {"step", 4},   {"bezier2d", 5}, {"catmullrom", 6}};
constexpr NamedCode kBehaviors[] = {{"reset", 0},     {"constant", 1}, {"repeat", 2},
                                    {"oscillate", 3}, {"offset", 4},   {"linear", 5}};

template <std::size_t N>
bool lookup(const NamedCode (&table)[N], const std::string& name, int32_t& code)
{
    for (const NamedCode& entry : table)
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    return false;
}

} // namespace

// `source` is filled as lines are read and is not rolled back, so after a false return it may hold
// part of the file.
bool parseParamSource(const std::string& text, const std::string& fileName, ParamSource& source, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    enum class Block { None, Composite, Atmosphere, Water, Envelope } block = Block::None;
    // Refers to the same object as the map entry, so keys added through it reach `source`.
    RefPtr<Envelope> envelope;
    // Captures the line counter by reference, so a message names the line being read, counted from
    // 1 with blank and comment lines included.
    auto fail = [&](const std::string& message) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::vector<std::string> words = tokens(line);
        if (words.empty())
            continue;
        const std::string& head = words[0];
        std::vector<std::string> rest(words.begin() + 1, words.end());
        if (block == Block::None) {
            if (head == "composite" && rest.empty()) {
                source.composite.emplace();
                block = Block::Composite;
            } else if (head == "atmosphere" && rest.empty()) {
                source.atmosphere.emplace();
                block = Block::Atmosphere;
            } else if (head == "water" && rest.empty()) {
                source.water.emplace();
                block = Block::Water;
            } else if (head == "envelope" && rest.size() == 1) {
                int number = 0;
                if (!parseNumber(rest[0], number) || number < 1)
                    return fail("an envelope number is 1 or more");
                if (source.envelopes.count(number))
                    return fail("envelope " + rest[0] + " is defined twice");
                envelope = new Envelope();
                source.envelopes[number] = envelope;
                block = Block::Envelope;
            } else {
                return fail("expected composite, atmosphere, water or envelope N, got \"" + head + "\"");
            }
            continue;
        }
        // Tested ahead of the block's own words, so a lone `end` closes any kind of block.
        if (head == "end" && rest.empty()) {
            if (block == Block::Envelope && envelope->getKeyCount() == 0)
                return fail("an envelope needs at least one key");
            block = Block::None;
            continue;
        }
        if (block == Block::Envelope) {
            if (head == "behaviors") {
                // Both names are looked up before either is set, so a bad second word leaves the
                // envelope's behaviours alone.
                int32_t pre = 0, post = 0;
                if (rest.size() != 2 || !lookup(kBehaviors, rest[0], pre) || !lookup(kBehaviors, rest[1], post))
                    return fail("behaviors takes two of reset, constant, repeat, oscillate, offset, linear");
                envelope->setPreBehavior(pre);
                envelope->setPostBehavior(post);
            } else if (head == "key") {
                // key BEAT VALUE SPAN [TENSION CONTINUITY BIAS [P0 P1 P2 P3]]
                EnvelopeKey key;
                // The optional values come in whole groups: 3 words, 3 + 3, or 3 + 3 + 4. Omitted
                // ones keep the defaults of EnvelopeKey.
                if (rest.size() != 3 && rest.size() != 6 && rest.size() != 10)
                    return fail("key takes BEAT VALUE SPAN [TENSION CONTINUITY BIAS [P0 P1 P2 P3]]");
                if (!parseNumber(rest[0], key.m_time) || !parseNumber(rest[1], key.m_value))
                    return fail("key beat and value must be numbers");
                if (!lookup(kSpanTypes, rest[2], key.m_spantype))
                    return fail("unknown span \"" + rest[2] + "\"");
                // In word order after the span: rest[3] goes to extra[0], the tension, and rest[9]
                // to extra[6], the last parameter. The length check above keeps the index within
                // these seven.
                float* extra[] = {&key.m_tension, &key.m_continuity, &key.m_bias, &key.m_params[0],
                                  &key.m_params[1], &key.m_params[2], &key.m_params[3]};
                for (std::size_t i = 3; i < rest.size(); ++i)
                    if (!parseNumber(rest[i], *extra[i - 3]))
                        return fail("key fields must be numbers");
                envelope->addKey(key);
            } else {
                return fail("expected key, behaviors or end in an envelope");
            }
            continue;
        }
        FieldSetter setter{head, rest, false, {}};
        if (block == Block::Composite)
            source.composite->fields(setter);
        else if (block == Block::Atmosphere)
            source.atmosphere->fields(setter);
        else
            source.water->fields(setter);
        if (!setter.found)
            return fail("unknown field \"" + head + "\"");
        if (!setter.problem.empty())
            return fail(setter.problem);
    }
    if (block != Block::None)
        return fail("the file ends inside a block");
    // Checked once the whole text is read, so the message carries the last line's number, not that
    // of the water field.
    if (source.water && !source.water->valid())
        return fail("water directions are 0 to 7");
    return true;
}

const std::vector<PartLayout>& partLayouts()
{
    static const std::vector<PartLayout> layouts = [] {
        // Both ends are included: (1, 11) gives the eleven items E1 to E11.
        auto envelopes = [](int from, int to) {
            std::vector<std::string> e;
            for (int i = from; i <= to; ++i)
                e.push_back("E" + std::to_string(i));
            return e;
        };
        auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        // List order is the order of records in the file, so moving an item shifts what follows
        // it. Awakening and ChargeAndBlast have E1 ahead of the water record.
        return std::vector<PartLayout>{
            {"Space", join({"C", "A"}, envelopes(1, 11))},
            {"WaterIsland", join({"C", "A", "W"}, envelopes(1, 25))},
            {"Awakening", join({"C", "A", "E1", "W"}, envelopes(2, 29))},
            {"ChargeAndBlast", join({"C", "A", "E1", "W"}, envelopes(2, 28))},
            {"Vondrel", join({"C", "A", "W"}, envelopes(1, 15))},
        };
    }();
    return layouts;
}

bool writeParamFile(const ParamSource& source, const PartLayout& layout, const std::string& path, std::string& error)
{
    // Records are gathered in memory first, so a missing one returns before the file at `path` is
    // opened or truncated.
    std::ostringstream out(std::ios::binary);
    for (const std::string& item : layout.order) {
        bool ok = true;
        if (item == "C")
            ok = source.composite && writeRecord(out, *source.composite);
        else if (item == "A")
            ok = source.atmosphere && writeRecord(out, *source.atmosphere);
        else if (item == "W")
            ok = source.water && writeRecord(out, *source.water);
        else {
            // The number follows the letter: "E12" looks up envelope 12.
            auto it = source.envelopes.find(std::stoi(item.substr(1)));
            ok = it != source.envelopes.end() && writeEnvelopeRecord(out, *it->second);
        }
        if (!ok) {
            error = layout.part + ": missing " +
                    (item == "C" ? "composite" : item == "A" ? "atmosphere" : item == "W" ? "water" : "envelope " + item.substr(1));
            return false;
        }
    }
    // The loop above proved that the layout's envelopes exist; equal counts then show the source
    // has no extra ones. For Space, a source with envelopes 1 to 12 has 12 against 11 and is
    // refused.
    int expectedEnvelopes = 0;
    for (const std::string& item : layout.order)
        expectedEnvelopes += item[0] == 'E';
    if (static_cast<int>(source.envelopes.size()) != expectedEnvelopes) {
        error = layout.part + ": " + std::to_string(source.envelopes.size()) + " envelopes, the part reads " +
                std::to_string(expectedEnvelopes);
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    const std::string bytes = out.str();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this test also catches a path that
    // cannot be opened.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
