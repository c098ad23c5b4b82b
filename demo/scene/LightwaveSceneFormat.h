#pragma once

#include "scene/LightwaveItem.h"

#include <cstdint>
#include <string>
#include <string_view>

// The subset of the scene-file format that the loader reads and the writer produces. A line is
// classified by the first keyword of kSceneKeywords that occurs anywhere in it; other lines are ignored.
enum class SceneKey
{
    AddNullObject,
    AddLight,
    LightName,
    LightColor,
    LightIntensity,
    LightType,
    LightFalloffType,
    LightRange,
    LightConeAngle,
    LightEdgeAngle,
    AddBone,
    AddCamera,
    LoadObjectLayer,
    NumChannels,
    Channel,
    TargetItem,
    ParentItem,
    PivotPosition,
    None
};

struct SceneKeyword
{
    SceneKey key;
    const char* text;
};

// In search order: an earlier keyword wins when a line holds several.
inline constexpr SceneKeyword kSceneKeywords[] = {
    {SceneKey::AddNullObject, "AddNullObject "},
    {SceneKey::AddLight, "AddLight"},
    {SceneKey::LightName, "LightName"},
    {SceneKey::LightColor, "LightColor"},
    {SceneKey::LightIntensity, "LightIntensity"},
    {SceneKey::LightType, "LightType"},
    {SceneKey::LightFalloffType, "LightFalloffType"},
    {SceneKey::LightRange, "LightRange"},
    {SceneKey::LightConeAngle, "LightConeAngle"},
    {SceneKey::LightEdgeAngle, "LightEdgeAngle"},
    {SceneKey::AddBone, "AddBone "},
    {SceneKey::AddCamera, "AddCamera"},
    {SceneKey::LoadObjectLayer, "LoadObjectLayer "},
    {SceneKey::NumChannels, "NumChannels "},
    {SceneKey::Channel, "Channel "},
    {SceneKey::TargetItem, "TargetItem"},
    {SceneKey::ParentItem, "ParentItem"},
    {SceneKey::PivotPosition, "PivotPosition "},
};

inline constexpr const char* kSceneMagic = "LWSC";
inline constexpr const char* kDefaultLightName = "Light";
inline constexpr const char* kCameraName = "Camera";

// Classifies a line; `at` receives where the keyword starts.
SceneKey findSceneKey(std::string_view line, std::size_t* at = nullptr);
const char* sceneKeyText(SceneKey key);

// Item lines that carry one value into one item field.
enum class SceneValue
{
    Int,
    Float,
    Degrees, // degrees in the file, radians in the item
    Vec3,
    ItemId   // hexadecimal item id in the file, its low 16 bits in the item
};

struct SceneField
{
    SceneKey key;
    SceneValue type;
    int32_t LightwaveItem::*intField = nullptr;
    float LightwaveItem::*floatField = nullptr;
    Vec3 LightwaveItem::*vecField = nullptr;
};

inline const SceneField kSceneFields[] = {
    {SceneKey::NumChannels, SceneValue::Int, &LightwaveItem::channelCount},
    {SceneKey::LightColor, SceneValue::Vec3, nullptr, nullptr, &LightwaveItem::lightColor},
    {SceneKey::LightIntensity, SceneValue::Float, nullptr, &LightwaveItem::lightIntensity},
    {SceneKey::LightType, SceneValue::Int, &LightwaveItem::lightType},
    {SceneKey::LightFalloffType, SceneValue::Int, &LightwaveItem::lightFalloffType},
    {SceneKey::LightRange, SceneValue::Float, nullptr, &LightwaveItem::lightRange},
    {SceneKey::LightConeAngle, SceneValue::Degrees, nullptr, &LightwaveItem::lightConeAngle},
    {SceneKey::LightEdgeAngle, SceneValue::Degrees, nullptr, &LightwaveItem::lightEdgeAngle},
    {SceneKey::TargetItem, SceneValue::ItemId, &LightwaveItem::target},
    {SceneKey::ParentItem, SceneValue::ItemId, &LightwaveItem::parent},
    {SceneKey::PivotPosition, SceneValue::Vec3, nullptr, nullptr, &LightwaveItem::pivot},
};

const SceneField* findSceneField(SceneKey key);
// Parses the value after the keyword into the item; false when it is missing or malformed.
bool readSceneField(const SceneField& field, std::string_view afterKeyword, LightwaveItem& item);
// The value as the file holds it, or false when the item's value cannot be written
// (an item reference outside 0 to 65535). Sets `isDefault` when the value equals a new item's.
bool formatSceneField(const SceneField& field, const LightwaveItem& item, std::string& text, bool& isDefault);

float degreesToRadians(float degrees);

// The item name of a "LoadObjectLayer" line: the text after the line's last '/' (after its last
// blank without one), ':' and the layer number.
std::string objectLayerName(std::string_view line, int32_t layer);
// An object layer's item id prefix and the others', for writing references.
inline constexpr uint32_t kObjectItemIdPrefix = 0x10000000u;
