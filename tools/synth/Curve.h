#pragma once

#include <vector>

namespace synth {

// A value over beats: straight lines between points, held before the first and after the last.
// Two points on one beat make a jump; the later one wins from that beat on.
class Curve
{
public:
    Curve() = default;
    explicit Curve(float value) { add(0.0, value); }

    // Points must come in order of beat.
    Curve& add(double beat, float value);
    // Jumps to `value` at `beat` from whatever the curve held there.
    Curve& jump(double beat, float value);
    float at(double beat) const;
    bool empty() const { return m_points.empty(); }

private:
    struct Point
    {
        double beat;
        float value;
    };
    std::vector<Point> m_points;
};

} // namespace synth
