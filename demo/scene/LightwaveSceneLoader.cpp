/*
 * Reads a scene file line by line into a list of items, all or nothing. The loader checks the
 * tempo and the first line, then hands each further line to a parser that classifies it by
 * keyword. An item line appends an item and opens it, and the value lines after it fill that last
 * item. Channel lines pull their envelope from the same line reader, so both the parser and the
 * loop advance it. The first line that fails ends the load and empties the list.
 */
#include "scene/LightwaveSceneLoader.h"

#include "app/Log.h"
#include "math/EnvelopeBlock.h"
#include "math/TextFields.h"
#include "math/TextLineReader.h"
#include "scene/LightwaveSceneFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Keeps references to the caller's reader and list, so it must not outlive them. While m_open is
// set, the last item in the list takes the value lines.
class SceneParser
{
public:
    SceneParser(TextLineReader& lines, std::vector<LightwaveItem>& items, float tempo)
        : m_lines(lines), m_items(items), m_tempo(tempo)
    {
    }

    // Returns true for ignored lines as well; false ends the whole load.
    bool parseLine(const std::string& line)
    {
        std::size_t at = 0;
        SceneKey key = findSceneKey(line, &at);
        if (key == SceneKey::None)
            return true;
        // The keyword may start anywhere in the line, so the cut is made from where it was found.
        // The view points into `line` and is valid only as long as that string is.
        std::string_view afterKeyword = std::string_view(line).substr(at + std::strlen(sceneKeyText(key)));
        std::string_view word;
        switch (key) {
        case SceneKey::AddNullObject:
            if (!TextFields(afterKeyword).next(word))
                return fail("a null object without a name");
            addItem(LightwaveItem::KIND_NULL_OBJECT, std::string(word));
            return true;
        case SceneKey::AddLight:
            addItem(LightwaveItem::KIND_LIGHT, kDefaultLightName);
            return true;
        case SceneKey::AddCamera:
            addItem(LightwaveItem::KIND_CAMERA, kCameraName);
            return true;
        case SceneKey::LoadObjectLayer: {
            int32_t layer = 0;
            if (!TextFields(afterKeyword).next(word) || !parseInt(word, layer) || layer < 1)
                return fail("an object layer needs a layer number from 1 up");
            addItem(LightwaveItem::KIND_OBJECT_LAYER, objectLayerName(line, layer));
            // addItem has just appended the item, so back() is this layer.
            m_items.back().layer = layer;
            return true;
        }
        case SceneKey::AddBone:
            // Bones are not items; their own lines must not reach the item before them.
            m_open = false;
            return true;
        default:
            break;
        }
        // Every other line addresses the open item; without one it is ignored.
        if (!m_open)
            return true;
        // The reference stays valid to the end of the call because nothing below adds to the list.
        LightwaveItem& item = m_items.back();
        if (key == SceneKey::LightName) {
            if (!TextFields(afterKeyword).next(word))
                return fail("a light name line without a name");
            item.name = word;
            return true;
        }
        if (key == SceneKey::Channel)
            return readChannel(item, afterKeyword);
        const SceneField* field = findSceneField(key);
        if (field && !readSceneField(*field, afterKeyword, item)) {
            std::string_view keyword = sceneKeyText(key);
            // Some keywords carry a trailing blank for the search; without it the message quotes
            // "NumChannels" and not "NumChannels ".
            if (keyword.ends_with(' '))
                keyword.remove_suffix(1);
            return fail("\"%.*s\" needs %s", int(keyword.size()), keyword.data(), describe(field->type));
        }
        return true;
    }

private:
    void addItem(LightwaveItem::Kind kind, std::string name)
    {
        LightwaveItem item;
        item.kind = kind;
        item.name = std::move(name);
        m_items.push_back(std::move(item));
        m_open = true;
    }

    // Takes the channel number from this line and the envelope from the reader's following lines,
    // so the main loop goes on behind the block.
    bool readChannel(LightwaveItem& item, std::string_view afterKeyword)
    {
        std::string_view word;
        int32_t channel = -1;
        if (!TextFields(afterKeyword).next(word) || !parseInt(word, channel))
            return fail("a channel line without a channel number");
        if (channel < 0 || channel >= LightwaveItem::kChannelCount)
            return fail("channel %d is outside 0 to 8", channel);
        // A pointer that is already set marks a channel read earlier for the same item.
        if (item.channels[channel])
            return fail("channel %d appears twice in one item", channel);
        RefPtr<Envelope> envelope = new Envelope();
        if (!readEnvelopeBlock(m_lines, envelope, m_tempo))
            return false;
        // Three channels share one flag: position 0 to 2, rotation 3 to 5, scale 6 to 8. Channel 4
        // with two keys sets animated[1]; a single key leaves the flag as it is.
        if (envelope->getKeyCount() > 1)
            item.animated[channel / 3] = true;
        item.channels[channel] = envelope;
        return true;
    }

    static const char* describe(SceneValue type)
    {
        switch (type) {
        case SceneValue::Int:
            return "a whole number";
        case SceneValue::Float:
        case SceneValue::Degrees:
            return "a finite number";
        case SceneValue::Vec3:
            return "three finite numbers";
        case SceneValue::ItemId:
            return "a hexadecimal item id";
        }
        return "a value";
    }

    // Returns false so that callers can return its result directly. Messages beyond 511 characters
    // are cut. The attribute counts the hidden `this` as argument 1, hence 2 and 3.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char message[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof(message), format, args);
        va_end(args);
        m_lines.report("%s", message);
        return false;
    }

    TextLineReader& m_lines;
    std::vector<LightwaveItem>& m_items;
    float m_tempo;
    bool m_open = false;
};

} // namespace

bool LightwaveSceneLoader::load(const std::string& path)
{
    // Cleared before opening, so a file that cannot be opened leaves no items of an earlier load
    // behind.
    m_items.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::instance().writeFormatted("Scene file %s cannot be opened", path.c_str());
        return false;
    }
    return read(file, path);
}

bool LightwaveSceneLoader::read(std::istream& in, const std::string& source)
{
    m_items.clear();
    TextLineReader lines(in, source);
    if (!(std::isfinite(m_tempo) && m_tempo > 0.f)) {
        lines.report("tempo %g is not a positive number of beats per minute", double(m_tempo));
        return false;
    }
    std::string line;
    // Only the first four characters count, so the line may go on after them. An empty input fails
    // here too.
    if (!lines.next(line) || line.compare(0, 4, kSceneMagic) != 0) {
        lines.report("not a scene file: the first line does not start with %s", kSceneMagic);
        return false;
    }
    SceneParser parser(lines, m_items, m_tempo);
    while (lines.next(line)) {
        if (!parser.parseLine(line)) {
            m_items.clear();
            return false;
        }
    }
    // The end of the loop alone does not tell a finished file from a stream error; bad() does, and
    // a partly read scene is dropped.
    if (in.bad()) {
        lines.report("reading failed");
        m_items.clear();
        return false;
    }
    return true;
}
