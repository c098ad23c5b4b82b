#include "showformats/LightwaveSceneWriter.h"

#include "core/Log.h"
#include "formats/EnvelopeBlock.h"
#include "formats/TextFields.h"
#include "showformats/LightwaveSceneFormat.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

const char* kindName(LightwaveItem::Kind kind)
{
    static const char* const names[] = {"object layer", "null object", "light", "camera"};
    return names[kind];
}

bool isWord(const std::string& name)
{
    return !name.empty() && name.find_first_of(" \t\r\n") == std::string::npos;
}

// The line must come back as the same keyword and the same single-word name.
bool readsBackAsName(const std::string& line, SceneKey key, const std::string& name)
{
    std::size_t at = 0;
    if (findSceneKey(line, &at) != key)
        return false;
    TextFields fields(std::string_view(line).substr(at + std::string_view(sceneKeyText(key)).size()));
    std::string_view word;
    return fields.next(word) && word == name;
}

class ItemWriter
{
public:
    ItemWriter(std::ostream& out, const LightwaveItem& item, size_t index, float tempo)
        : m_out(out), m_item(item), m_index(index), m_tempo(tempo)
    {
    }

    bool write()
    {
        if (!writeStart())
            return false;
        const SceneField* numChannels = findSceneField(SceneKey::NumChannels);
        if (!writeField(*numChannels))
            return false;
        for (int k = 0; k < LightwaveItem::kChannelCount; ++k) {
            if (!m_item.channels[k])
                continue;
            m_out << sceneKeyText(SceneKey::Channel) << k << '\n';
            if (!writeEnvelopeBlock(m_out, *m_item.channels[k], m_tempo))
                return false;
        }
        for (const SceneField& field : kSceneFields)
            if (&field != numChannels && !writeField(field))
                return false;
        m_out << '\n';
        return true;
    }

private:
    // The line that adds the item, then a name line when the item's name is not the one it gives.
    bool writeStart()
    {
        std::string given;
        switch (m_item.kind) {
        case LightwaveItem::KIND_NULL_OBJECT: {
            std::string line = sceneKeyText(SceneKey::AddNullObject) + m_item.name;
            if (!isWord(m_item.name) || !readsBackAsName(line, SceneKey::AddNullObject, m_item.name))
                return fail("its name must be one word");
            m_out << line << '\n';
            return true;
        }
        case LightwaveItem::KIND_LIGHT:
            m_out << sceneKeyText(SceneKey::AddLight) << '\n';
            given = kDefaultLightName;
            break;
        case LightwaveItem::KIND_CAMERA:
            m_out << sceneKeyText(SceneKey::AddCamera) << '\n';
            given = kCameraName;
            break;
        case LightwaveItem::KIND_OBJECT_LAYER: {
            if (m_item.layer < 1)
                return fail("an object layer needs a layer number from 1 up");
            std::string suffix = ':' + std::to_string(m_item.layer);
            const std::string& name = m_item.name;
            std::string file = "layer.lwo";
            if (name.size() > suffix.size() && name.ends_with(suffix))
                file = name.substr(0, name.size() - suffix.size());
            std::string line =
                sceneKeyText(SceneKey::LoadObjectLayer) + std::to_string(m_item.layer) + " Objects/" + file;
            if (findSceneKey(line) != SceneKey::LoadObjectLayer || line.find_first_of("\r\n") != std::string::npos) {
                file = "layer.lwo";
                line = sceneKeyText(SceneKey::LoadObjectLayer) + std::to_string(m_item.layer) + " Objects/" + file;
            }
            m_out << line << '\n';
            given = objectLayerName(line, m_item.layer);
            break;
        }
        default:
            return fail("unknown item kind");
        }
        if (m_item.name == given)
            return true;
        std::string line = std::string(sceneKeyText(SceneKey::LightName)) + ' ' + m_item.name;
        if (!isWord(m_item.name) || !readsBackAsName(line, SceneKey::LightName, m_item.name))
            return fail("its name must be one word without keywords, or what its item line gives");
        m_out << line << '\n';
        return true;
    }

    bool writeField(const SceneField& field)
    {
        std::string text;
        bool isDefault = false;
        if (!formatSceneField(field, m_item, text, isDefault))
            return fail("its \"%s\" value is outside what the format holds", sceneKeyText(field.key));
        if (!isDefault) {
            std::string keyword = sceneKeyText(field.key);
            if (keyword.back() != ' ')
                keyword += ' ';
            m_out << keyword << text << '\n';
        }
        return true;
    }

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char reason[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(reason, sizeof(reason), format, args);
        va_end(args);
        Log::instance().writeFormatted("Scene writer: item %zu (%s \"%s\") cannot be written: %s", m_index,
                                       kindName(m_item.kind), m_item.name.c_str(), reason);
        return false;
    }

    std::ostream& m_out;
    const LightwaveItem& m_item;
    size_t m_index;
    float m_tempo;
};

} // namespace

bool LightwaveSceneWriter::write(std::ostream& out, const std::vector<LightwaveItem>& items, float tempo)
{
    out << kSceneMagic << "\n3\n\n";
    for (size_t i = 0; i < items.size(); ++i)
        if (!ItemWriter(out, items[i], i, tempo).write())
            return false;
    return bool(out);
}

bool LightwaveSceneWriter::save(const std::string& path, const std::vector<LightwaveItem>& items, float tempo)
{
    // Nothing reaches the disk unless every item can be written.
    std::ostringstream text;
    if (!write(text, items, tempo))
        return false;
    std::ofstream file(path, std::ios::binary);
    if (!(file << text.str()) || !file.flush()) {
        Log::instance().writeFormatted("Scene file %s cannot be written", path.c_str());
        return false;
    }
    return true;
}
