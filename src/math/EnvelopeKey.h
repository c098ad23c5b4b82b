#pragma once

#include <cmath>
#include <cstdint>

// One key of an envelope: its value and time (in beats) and the shape of the span that ends at it.
struct EnvelopeKey
{
    enum SpanType : int32_t
    {
        ST_TCB = 0,     // Kochanek-Bartels tangents from tension, continuity and bias
        ST_HERMITE = 1, // explicit tangents: params[0] incoming, params[1] outgoing
        ST_BEZIER = 2,  // evaluated like ST_HERMITE
        ST_LINEAR = 3,
        ST_STEPPED = 4,   // holds the previous key's value over the span
        ST_BEZIER2D = 5,  // handles: params[0], [1] incoming (time, value), params[2], [3] outgoing
        ST_CATMULLROM = 6 // evaluated like ST_HERMITE
    };

    float m_value = 0.f;
    float m_time = 0.f;
    int32_t m_spantype = ST_STEPPED;
    float m_tension = 0.f;
    float m_continuity = 0.f;
    float m_bias = 0.f;
    float m_params[4] = {0.f, 0.f, 0.f, 0.f};

    static constexpr bool isValidSpanType(int32_t type) { return type >= ST_TCB && type <= ST_CATMULLROM; }
    bool operator==(const EnvelopeKey&) const = default;
};

// The fields of a key in file order, for every format that stores keys (binary record, text block).
// Io is called once per field with the field and its name.
template <class Io>
constexpr void transferKey(Io& io, EnvelopeKey& key)
{
    io(key.m_value, "value");
    io(key.m_time, "time");
    io(key.m_spantype, "span type");
    io(key.m_tension, "tension");
    io(key.m_continuity, "continuity");
    io(key.m_bias, "bias");
    io(key.m_params[0], "parameter 0");
    io(key.m_params[1], "parameter 1");
    io(key.m_params[2], "parameter 2");
    io(key.m_params[3], "parameter 3");
}

// The first field of a key that is not a finite number, or null. Keys are ordered by time,
// so a NaN there would break the order evaluation relies on.
inline const char* nonFiniteField(EnvelopeKey key)
{
    const char* field = nullptr;
    auto check = [&field](auto& value, const char* name) {
        if (!field && !std::isfinite(double(value)))
            field = name;
    };
    transferKey(check, key);
    return field;
}
