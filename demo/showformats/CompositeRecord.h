#pragma once

#include <array>
#include <cstdint>

// The composite settings record at the head of every part's parameter file: the final
// pass's parameters and the settings of each post engine, 259 bytes without padding.
// Readers and the data tools share this one field list.
struct CompositeRecord
{
    static constexpr int BYTES = 259;
    static constexpr int EFFECT_COUNT = 7;
    // A pass count outside this range would stop (0, negative) or stall (huge) the show.
    static constexpr int32_t MIN_PASSES = 1;
    static constexpr int32_t MAX_PASSES = 8;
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

    // The first effect whose pass count lies outside MIN_PASSES..MAX_PASSES, or -1.
    int badPassCount() const
    {
        for (int i = 0; i < EFFECT_COUNT; ++i)
            if (passes[i] < MIN_PASSES || passes[i] > MAX_PASSES)
                return i;
        return -1;
    }

    // Every field in file order with its name, for the binary files and the readable sources.
    template <class V>
    void fields(V& v)
    {
        v(tag, "tag"), v(lutFade, "lut_fade"), v(distortParams, "distort_params"), v(spare, "spare");
        v(dofParams, "dof_params"), v(gammaParams, "gamma_params");
        v(noiseSpeed, "noise_speed"), v(noiseTime, "noise_time"), v(noiseAmount, "noise_amount");
        v(effects, "effects"), v(passes, "passes");
        v(blurTag, "blur_tag");
        v(glowTag, "glow_tag"), v(glowColor, "glow_color");
        v(streaksTag, "streaks_tag"), v(streaksColor, "streaks_color");
        v(streaksDirectionA, "streaks_direction_a"), v(streaksDirectionB, "streaks_direction_b");
        v(streaksWeightsA, "streaks_weights_a"), v(streaksWeightsB, "streaks_weights_b");
        v(ssaoTag, "ssao_tag"), v(ssaoNear, "ssao_near"), v(ssaoFar, "ssao_far"), v(ssaoRadius, "ssao_radius");
        v(ssaoAttenuationBias, "ssao_attenuation_bias"), v(ssaoAttenuationScale, "ssao_attenuation_scale");
        v(ssaoAttenuationPower, "ssao_attenuation_power"), v(ssaoDepthScale, "ssao_depth_scale");
        v(motionTag, "motion_tag");
        v(radialTag, "radial_tag"), v(radialColor, "radial_color"), v(radialOrigin, "radial_origin");
        v(radialParam1, "radial_param1"), v(radialParam2, "radial_param2");
    }
};
