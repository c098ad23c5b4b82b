#pragma once

#include <array>
#include <cstdint>

// What one frame cost the driver: the GL calls the device issued and the ones its
// caches filtered, per kind. The performance work is measured with these figures.
enum DeviceCall : int {
    CALL_STATE,       // enable/disable, blend, depth, stencil, rasterizer, viewport, scissor, clear values
    CALL_PROGRAM,     // program binds
    CALL_TEXTURE,     // texture binds (with their unit selection)
    CALL_BUFFER,      // vertex and index buffer binds and attribute pointers
    CALL_FRAMEBUFFER, // framebuffer binds and draw/read buffer selection
    CALL_UNIFORM,     // standard matrix uploads
    CALL_CLEAR,
    CALL_DRAW,
    DEVICE_CALL_COUNT
};

struct DeviceCounters
{
    std::array<uint32_t, DEVICE_CALL_COUNT> issued{};
    std::array<uint32_t, DEVICE_CALL_COUNT> filtered{};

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
};
