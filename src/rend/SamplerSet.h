#pragma once

#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"

#include <cstdint>
#include <vector>

// Textures paired with the texture units a program gave their samplers, resolved once
// when the set is built, so binding it at draw time needs no name lookups.
class SamplerSet : public Object
{
public:
    struct Entry
    {
        RefPtr<Texture> texture;
        int32_t unit = 0;
    };

    SamplerSet() = default;
    ~SamplerSet() override = default;

    void addSampler(const RefPtr<Texture>& texture, int32_t unit) { m_entries.push_back({texture, unit}); }

    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    const Entry& operator[](std::size_t i) const { return m_entries[i]; }

private:
    std::vector<Entry> m_entries;
};
