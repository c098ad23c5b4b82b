#pragma once

#include "math/Envelope.h"
#include "math/Vec3.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <string>

// One object layer, null object, light or camera of a scene file, in file order.
struct LightwaveItem
{
    enum Kind
    {
        KIND_OBJECT_LAYER,
        KIND_NULL_OBJECT,
        KIND_LIGHT,
        KIND_CAMERA
    };
    static constexpr int kChannelCount = 9;

    std::string name;
    // Low 16 bits of the referenced item id: its index among the items of its own kind, not in the list.
    int32_t parent = -1;
    int32_t layer = -1;
    int32_t channelCount = 0;
    // 0 to 2 position, 3 to 5 heading, pitch, bank (radians), 6 to 8 scale.
    RefPtr<Envelope> channels[kChannelCount];
    // Position, rotation, scale: some channel of the group has more than one key.
    bool animated[3] = {false, false, false};
    Vec3 pivot;
    Vec3 lightColor;
    float lightIntensity = 0.f;
    float lightRange = 0.f;
    float lightConeAngle = 0.f; // radians
    float lightEdgeAngle = 0.f; // radians
    int32_t lightType = 0;
    int32_t lightFalloffType = 0;
    int32_t target = -1;
    Kind kind = KIND_NULL_OBJECT;
};
