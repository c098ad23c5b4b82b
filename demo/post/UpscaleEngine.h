#pragma once

#include "rend/Device.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/SamplerSet.h"
#include "rend/Texture.h"
#include "rend/VertexBuffer.h"

#include <array>

// The last step of a frame drawn below the window's size: the finished picture, in the lower
// left corner of its texture, scaled up to the whole window with an edge-directed filter and a
// light sharpening (post/upscale), then the film grain at the window's own pixels.
class UpscaleEngine : public Object
{
public:
    enum Filter
    {
        FILTER_EDGE,
        // Plain bilinear, for comparisons.
        FILTER_BILINEAR,
    };
    static constexpr float DEFAULT_SHARPNESS = 1.0f;

    UpscaleEngine() : m_filter(s_defaultFilter) {}
    ~UpscaleEngine() override;

    // The filter engines made from now on start with (the show's choice).
    static void setDefaultFilter(Filter filter) { s_defaultFilter = filter; }

    // The program (post/upscale), the picture to scale up and the grain picture. False with a
    // log line when one is missing or the program lacks a sampler.
    [[nodiscard]] bool initiate(const RefPtr<Program>& program, const RefPtr<Texture>& source,
                                const RefPtr<Texture>& grain);
    void terminate();

    void setFilter(Filter filter) { m_filter = filter; }
    Filter getFilter() const { return m_filter; }
    void setSharpness(float sharpness) { m_sharpness = sharpness; }

    // Draws the source's lower left sourceWidth x sourceHeight texels over the whole window's
    // back buffer (width x height). grain: the composite's noise offset (x, y) and amount (z);
    // gain: the composite's gain, which the grain gets here after it.
    void apply(RefPtr<Device>& device, int sourceWidth, int sourceHeight, int width, int height,
               const std::array<float, 3>& grain, float gain);

private:
    RefPtr<Program> m_program;
    RefPtr<SamplerSet> m_samplerSet;
    RefPtr<VertexBuffer> m_quad;
    Filter m_filter;
    static inline Filter s_defaultFilter = FILTER_EDGE;
    float m_sharpness = DEFAULT_SHARPNESS;
};
