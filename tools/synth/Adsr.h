#pragma once

namespace synth {

// Times in seconds. Decay and release fall exponentially: after their time 1% of the distance is left.
struct AdsrShape
{
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 1.0f;
    float release = 0.2f;
};

// An attack-decay-sustain-release envelope stepped once per sample.
class Adsr
{
public:
    explicit Adsr(const AdsrShape& shape);

    float next();
    void release();
    bool isDone() const { return m_stage == Stage::Done; }
    float level() const { return m_level; }

private:
    enum class Stage
    {
        Attack,
        Decay,
        Release,
        Done,
    };

    AdsrShape m_shape;
    Stage m_stage = Stage::Attack;
    float m_level = 0.0f;
    float m_attackStep;
    float m_decayCoefficient;
    float m_releaseCoefficient;
};

} // namespace synth
