#pragma once

#include <array>
#include <cstdint>

// What one frame cost the driver: the GL calls the renderer issued and the ones its
// records filtered, per kind, and (only while the bindings are audited) the issued calls GL
// found redundant and the filtered ones GL disagreed with. The performance work is measured
// with these figures.
enum DeviceCall : int
{
    CALL_STATE,       // enable/disable, blend, depth, stencil, rasterizer, viewport, scissor, clear values
    CALL_PROGRAM,     // program binds
    CALL_TEXTURE,     // texture binds and texture unit selection
    CALL_BUFFER,      // buffer and vertex array binds, attribute pointers and enables
    CALL_FRAMEBUFFER, // framebuffer binds
    CALL_UNIFORM,     // standard matrix uploads
    CALL_CLEAR,
    CALL_DRAW,
    DEVICE_CALL_COUNT
};

struct DeviceCounters
{
    std::array<uint32_t, DEVICE_CALL_COUNT> issued{};
    std::array<uint32_t, DEVICE_CALL_COUNT> filtered{};
    std::array<uint32_t, DEVICE_CALL_COUNT> redundant{};
    // Filtered calls whose value GL did not have: a record out of step (a fault).
    uint32_t stale = 0;

    uint32_t totalIssued() const
    {
        uint32_t sum = 0;
        for (uint32_t n : issued)
            sum += n;
        return sum;
    }
    uint32_t totalFiltered() const
    {
        uint32_t sum = 0;
        for (uint32_t n : filtered)
            sum += n;
        return sum;
    }
    uint32_t totalRedundant() const
    {
        uint32_t sum = 0;
        for (uint32_t n : redundant)
            sum += n;
        return sum;
    }
};
