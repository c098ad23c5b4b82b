#pragma once

#include "math/EnvelopeKey.h"
#include "core/Object.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// A one-dimensional animation curve over beats: keys in time order, the span shape stored on
// the key that ends each span, and behaviours before the first key and after the last.
class Envelope : public Object
{
public:
    enum Behavior : int32_t
    {
        BEH_RESET = 0,     // value 0
        BEH_CONSTANT = 1,  // value of the first / last key
        BEH_REPEAT = 2,    // time wrapped into the key range
        BEH_OSCILLATE = 3, // wrapped, mirrored on odd repetitions
        BEH_OFFSET = 4,    // wrapped, shifted by whole repetitions of (last - first value)
        BEH_LINEAR = 5     // straight continuation with the end tangent
    };
    static constexpr bool isValidBehavior(int32_t b) { return b >= BEH_RESET && b <= BEH_LINEAR; }

    Envelope() = default;

    // Inserts in time order; a key at the time of existing keys goes after them.
    bool addKey(const EnvelopeKey& key);
    float evaluate(float time) const;
    float getStartTime() const;
    float getEndTime() const;

    int getKeyCount() const { return int(m_keys.size()); }
    const EnvelopeKey& getKey(int index) const { return m_keys[size_t(index)]; }
    // For curves rebuilt every frame through moving points: the key keeps its time and shape.
    void setKeyValue(int index, float value);
    int32_t getTag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }
    int32_t getPreBehavior() const { return m_preBehavior; }
    int32_t getPostBehavior() const { return m_postBehavior; }
    void setPreBehavior(int32_t behavior);
    void setPostBehavior(int32_t behavior);

    // Appends copies of source's keys to env and takes its tag and behaviours.
    static void clone(Envelope* env, const Envelope* source);
    // Takes source's keys, tag and behaviours in place of its own, so whoever holds this
    // envelope follows the new curve.
    void assign(const Envelope& source);

    // One binary envelope record (EnvelopeRecord.h) into this empty envelope. Bad or short data:
    // one log line, false, and the envelope left empty.
    bool readFromStream(std::istream& in);
    // The same, its log line starting with `source` (what the record is, where) instead.
    bool readFromStream(std::istream& in, const std::string& source);
    bool writeToStream(std::ostream& out) const;

private:
    float outgoing(size_t k0) const;
    float incoming(size_t k0) const;
    float bezier2D(size_t k0, float time) const;

    int32_t m_tag = 0;
    std::vector<EnvelopeKey> m_keys;
    int32_t m_preBehavior = BEH_CONSTANT;
    int32_t m_postBehavior = BEH_CONSTANT;
};
