#include "showformats/LightwaveSceneFormat.h"

#include "math/MathUtil.h"
#include "formats/TextFields.h"

#include <cmath>
#include <cstdio>

const SceneKeyword* findSceneKeyword(std::string_view line, const SceneSyntax& syntax, std::size_t* at)
{
    for (const SceneKeyword& keyword : syntax.keywords) {
        std::size_t found = line.find(keyword.text);
        if (found != std::string_view::npos) {
            if (at)
                *at = found;
            return &keyword;
        }
    }
    return nullptr;
}

SceneKey findSceneKey(std::string_view line, std::size_t* at)
{
    const SceneKeyword* keyword = findSceneKeyword(line, kSceneSyntax, at);
    return keyword ? keyword->key : SceneKey::None;
}

const char* sceneKeyText(SceneKey key)
{
    for (const SceneKeyword& keyword : kSceneKeywords)
        if (keyword.key == key)
            return keyword.text;
    return "";
}

const SceneField* findSceneField(SceneKey key, const SceneSyntax& syntax)
{
    for (const SceneField& field : syntax.fields)
        if (field.key == key)
            return &field;
    return nullptr;
}

float degreesToRadians(float degrees)
{
    return degrees * math::kDegToRad;
}

bool readSceneField(const SceneField& field, std::string_view afterKeyword, LightwaveItem& item)
{
    TextFields fields(afterKeyword);
    std::string_view text;
    switch (field.type) {
    case SceneValue::Int:
        return fields.next(text) && parseInt(text, item.*field.intField);
    case SceneValue::Float:
    case SceneValue::Degrees: {
        float value;
        if (!fields.next(text) || !parseFloat(text, value) || !std::isfinite(value))
            return false;
        item.*field.floatField = field.type == SceneValue::Degrees ? degreesToRadians(value) : value;
        return true;
    }
    case SceneValue::Vec3:
    case SceneValue::Color255: {
        Vec3 v;
        for (int i = 0; i < 3; ++i)
            if (!fields.next(text) || !parseFloat(text, v[i]) || !std::isfinite(v[i]))
                return false;
        item.*field.vecField = field.type == SceneValue::Color255 ? v / 255.f : v;
        return true;
    }
    case SceneValue::ItemId: {
        uint32_t id;
        if (!fields.next(text) || !parseHex(text, id))
            return false;
        item.*field.intField = int32_t(id & 0xFFFFu);
        return true;
    }
    case SceneValue::ObjectNumber: {
        int32_t number;
        if (!fields.next(text) || !parseInt(text, number) || number < 1 || number > 0x10000)
            return false;
        item.*field.intField = number - 1;
        return true;
    }
    }
    return false;
}

bool formatSceneField(const SceneField& field, const LightwaveItem& item, std::string& text, bool& isDefault)
{
    static const LightwaveItem fresh;
    switch (field.type) {
    case SceneValue::Int:
        isDefault = item.*field.intField == fresh.*field.intField;
        text = std::to_string(item.*field.intField);
        return true;
    case SceneValue::Float:
        isDefault = item.*field.floatField == fresh.*field.floatField;
        text = formatFloat(item.*field.floatField);
        return true;
    case SceneValue::Degrees: {
        float radians = item.*field.floatField;
        isDefault = radians == fresh.*field.floatField;
        text = formatFloat(exactPreimage(radians, radians / math::kDegToRad, degreesToRadians));
        return true;
    }
    case SceneValue::Vec3: {
        const Vec3& v = item.*field.vecField;
        isDefault = v == fresh.*field.vecField;
        text = formatFloat(v.x) + ' ' + formatFloat(v.y) + ' ' + formatFloat(v.z);
        return true;
    }
    case SceneValue::ItemId: {
        int32_t index = item.*field.intField;
        isDefault = index == fresh.*field.intField;
        if (isDefault)
            return true;
        if (index < 0 || index > 0xFFFF)
            return false;
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%08X", unsigned(kObjectItemIdPrefix | uint32_t(index)));
        text = hex;
        return true;
    }
    case SceneValue::ObjectNumber:
    case SceneValue::Color255:
        // Only older files hold these; the writer produces the current form.
        return false;
    }
    return false;
}

std::string objectLayerName(std::string_view line, int32_t layer)
{
    std::size_t cut = line.rfind('/');
    if (cut == std::string_view::npos)
        cut = line.find_last_of(" \t");
    std::string_view file = cut == std::string_view::npos ? line : line.substr(cut + 1);
    return std::string(file) + ':' + std::to_string(layer);
}
