#pragma once

#include "showformats/LightwaveItem.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The subset of the scene-file format that the loader reads and the writer produces. A line is
// classified by the first keyword of its syntax's table that occurs anywhere in it; other lines
// are ignored. Files of versions 3 and up (and files without a version line) use kSceneSyntax,
// the only one the writer produces; versions 1 and 2 use kOlderSceneSyntax, whose items carry
// their motion inline instead of envelope blocks.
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
    // Versions 1 and 2 only.
    LoadObject,
    ItemMotion,
    CameraMotion,
    BoneMotion,
    EndBehavior,
    FramesPerSecond,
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

// Several names may stand for one key: the older files wrote some lines under other names.
// "AddCamera" and "LightFalloffType" are no lines of theirs, but an object name holding them
// must read as it would in a newer file, or the item could not be written back.
inline constexpr SceneKeyword kOlderSceneKeywords[] = {
    {SceneKey::AddNullObject, "AddNullObject "},
    {SceneKey::AddLight, "AddLight"},
    {SceneKey::LightName, "LightName"},
    {SceneKey::LightColor, "LightColor"},
    {SceneKey::LightIntensity, "LgtIntensity"},
    {SceneKey::LightIntensity, "LightIntensity"},
    {SceneKey::LightType, "LightType"},
    {SceneKey::LightFalloffType, "LightFalloffType"},
    {SceneKey::LightRange, "LightRange"},
    {SceneKey::LightConeAngle, "ConeAngle"},
    {SceneKey::LightEdgeAngle, "EdgeAngle"},
    {SceneKey::BoneMotion, "BoneMotion"},
    {SceneKey::AddBone, "AddBone"},
    {SceneKey::AddCamera, "AddCamera"},
    {SceneKey::LoadObject, "LoadObject "},
    {SceneKey::ItemMotion, "ObjectMotion"},
    {SceneKey::ItemMotion, "LightMotion"},
    {SceneKey::CameraMotion, "CameraMotion"},
    {SceneKey::EndBehavior, "EndBehavior"},
    {SceneKey::FramesPerSecond, "FramesPerSecond"},
    {SceneKey::TargetItem, "TargetObject"},
    {SceneKey::ParentItem, "ParentObject"},
    {SceneKey::PivotPosition, "PivotPoint"},
};

inline constexpr const char* kSceneMagic = "LWSC";
inline constexpr const char* kDefaultLightName = "Light";
inline constexpr const char* kCameraName = "Camera";
// The format versions read: 1 and 2 with inline motion, 3 to 5 with envelope blocks.
inline constexpr int32_t kFirstSceneVersion = 1;
inline constexpr int32_t kFirstEnvelopeSceneVersion = 3;
inline constexpr int32_t kLastSceneVersion = 5;
// Older files count key times in frames; this rate holds when they do not name theirs.
inline constexpr float kDefaultFramesPerSecond = 30.f;

// Item lines that carry one value into one item field.
enum class SceneValue
{
    Int,
    Float,
    Degrees, // degrees in the file, radians in the item
    Vec3,
    ItemId,       // hexadecimal item id in the file, its low 16 bits in the item
    ObjectNumber, // 1-based decimal object number in older files, 0-based in the item
    Color255      // three numbers from 0 to 255 in older files, 0 to 1 in the item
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

inline const SceneField kOlderSceneFields[] = {
    {SceneKey::LightColor, SceneValue::Color255, nullptr, nullptr, &LightwaveItem::lightColor},
    {SceneKey::LightIntensity, SceneValue::Float, nullptr, &LightwaveItem::lightIntensity},
    {SceneKey::LightType, SceneValue::Int, &LightwaveItem::lightType},
    {SceneKey::LightFalloffType, SceneValue::Int, &LightwaveItem::lightFalloffType},
    {SceneKey::LightRange, SceneValue::Float, nullptr, &LightwaveItem::lightRange},
    {SceneKey::LightConeAngle, SceneValue::Degrees, nullptr, &LightwaveItem::lightConeAngle},
    {SceneKey::LightEdgeAngle, SceneValue::Degrees, nullptr, &LightwaveItem::lightEdgeAngle},
    {SceneKey::TargetItem, SceneValue::ObjectNumber, &LightwaveItem::target},
    {SceneKey::ParentItem, SceneValue::ObjectNumber, &LightwaveItem::parent},
    {SceneKey::PivotPosition, SceneValue::Vec3, nullptr, nullptr, &LightwaveItem::pivot},
};

struct SceneSyntax
{
    std::span<const SceneKeyword> keywords;
    std::span<const SceneField> fields;
};

inline const SceneSyntax kSceneSyntax = {kSceneKeywords, kSceneFields};
inline const SceneSyntax kOlderSceneSyntax = {kOlderSceneKeywords, kOlderSceneFields};

// Classifies a line: the first keyword of the syntax found in it, or null; `at` receives where it starts.
const SceneKeyword* findSceneKeyword(std::string_view line, const SceneSyntax& syntax, std::size_t* at = nullptr);
SceneKey findSceneKey(std::string_view line, std::size_t* at = nullptr);
// The text the writer uses for a key.
const char* sceneKeyText(SceneKey key);

const SceneField* findSceneField(SceneKey key, const SceneSyntax& syntax = kSceneSyntax);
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
