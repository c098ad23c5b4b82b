/*
 * Holds one part's composite settings as plain data with usable defaults, and walks them in file
 * order for a visitor. The visitor gets each value by reference, so the same walk can fill the
 * record or take values out of it. The order of calls in fields, not the order of the members, is
 * the file layout.
 */
#pragma once

#include <array>
#include <cstdint>

// The composite settings record at the head of every part's parameter file: the final
// pass's parameters and the settings of each post engine, 259 bytes without padding.
// Readers and the data tools share this one field list.
struct CompositeRecord
{
    // The sum of what fields visits: 95 bytes up to the pass counts, then 4 for blur, 20 glow, 68
    // streaks, 32 ambient occlusion, 4 motion blur and 36 radial blur. It must change with the
    // field list.
    static constexpr int BYTES = 259;
    static constexpr int EFFECT_COUNT = 7;
    // These values index both effects and passes, whose elements are stored in this order, so
    // renumbering changes what existing files mean. Depth of field has a switch and a count here
    // but no tagged block of its own.
    enum Effect
    {
        EFFECT_BLUR = 0,
        EFFECT_GLOW = 1,
        EFFECT_LIGHT_STREAKS = 2,
        EFFECT_SSAO = 3,
        EFFECT_DOF = 4,
        EFFECT_MOTION_BLUR = 5,
        EFFECT_RADIAL_BLUR = 6,
    };

    std::array<char, 4> tag = {'B', 'L', 'I', 'T'};
    float lutFade = 0.0f;
    std::array<float, 3> distortParams = {0, 0, 0};
    float spare = 0.0f;
    std::array<float, 4> dofParams = {1, 1, 2, 1};
    std::array<float, 2> gammaParams = {1, 1};
    float noiseSpeed = 0.0f;
    float noiseTime = 0.0f;
    float noiseAmount = 0.0f;
    // Seven single bytes put the counts at offset 67 in the file, where a compiler normally aligns
    // them to 68 in memory. Copying the struct whole would therefore not match the file.
    std::array<uint8_t, EFFECT_COUNT> effects = {0, 0, 0, 0, 0, 0, 0};
    std::array<int32_t, EFFECT_COUNT> passes = {4, 1, 1, 1, 1, 1, 1};

    std::array<char, 4> blurTag = {'B', 'L', 'U', 'R'};

    std::array<char, 4> glowTag = {'G', 'L', 'O', 'W'};
    std::array<float, 4> glowColor = {0.5f, 0.5f, 0.5f, 0.5f};

    std::array<char, 4> streaksTag = {'L', 'S', 'T', 'K'};
    std::array<float, 4> streaksColor = {0.5f, 0.5f, 0.5f, 2.0f};
    std::array<float, 2> streaksDirectionA = {1, 1};
    std::array<float, 2> streaksDirectionB = {-1, 1};
    std::array<float, 4> streaksWeightsA = {0.25f, 0.1875f, 0.125f, 0.06f};
    std::array<float, 4> streaksWeightsB = {0.25f, 0.1875f, 0.125f, 0.06f};

    std::array<char, 4> ssaoTag = {'S', 'S', 'A', 'O'};
    float ssaoNear = 1.0f;
    float ssaoFar = 1024.0f;
    float ssaoRadius = 0.2f;
    float ssaoAttenuationBias = 0.3f;
    float ssaoAttenuationScale = 1.0f;
    float ssaoAttenuationPower = 1.0f;
    float ssaoDepthScale = 1.0f;

    std::array<char, 4> motionTag = {'M', 'O', 'T', 'B'};

    std::array<char, 4> radialTag = {'R', 'A', 'D', 'B'};
    std::array<float, 4> radialColor = {0.5f, 0.5f, 0.5f, 2.0f};
    std::array<float, 2> radialOrigin = {0.5f, 0.5f};
    float radialParam1 = 0.0f;
    float radialParam2 = 1.0f;

    template <class V>
    void fields(V& v)
    {
        // A tag reaches the visitor whole, as an array of four chars, while other arrays go
        // element by element. A visitor must therefore accept that array as well as float, uint8_t
        // and int32_t.
        v(tag), v(lutFade), each(v, distortParams), v(spare), each(v, dofParams), each(v, gammaParams);
        v(noiseSpeed), v(noiseTime), v(noiseAmount), each(v, effects), each(v, passes);
        v(blurTag);
        v(glowTag), each(v, glowColor);
        v(streaksTag), each(v, streaksColor), each(v, streaksDirectionA), each(v, streaksDirectionB);
        each(v, streaksWeightsA), each(v, streaksWeightsB);
        v(ssaoTag), v(ssaoNear), v(ssaoFar), v(ssaoRadius), v(ssaoAttenuationBias), v(ssaoAttenuationScale);
        v(ssaoAttenuationPower), v(ssaoDepthScale);
        v(motionTag);
        v(radialTag), each(v, radialColor), each(v, radialOrigin), v(radialParam1), v(radialParam2);
    }

private:
    template <class V, class T, std::size_t N>
    static void each(V& v, std::array<T, N>& values)
    {
        for (T& value : values)
            v(value);
    }
};
