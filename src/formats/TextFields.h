#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// Whitespace-separated fields of one text line, parsed independently of the C locale
// (a desktop toolkit may switch the process to a decimal comma).
class TextFields
{
public:
    explicit TextFields(std::string_view text) : m_rest(text) {}

    // The next field, or false when the line holds no more.
    bool next(std::string_view& field);
    // The text after the fields taken so far, leading blanks removed.
    std::string_view rest() const;

private:
    std::string_view m_rest;
};

[[nodiscard]] bool parseFloat(std::string_view text, float& value);
[[nodiscard]] bool parseInt(std::string_view text, int32_t& value);
// Hexadecimal with an optional 0x prefix, up to 32 bits.
[[nodiscard]] bool parseHex(std::string_view text, uint32_t& value);
// Shortest text that reads back to exactly the same float.
std::string formatFloat(float value);

// A float near `guess` that `forward` maps exactly onto `target`, when one lies a few steps away;
// writers use it so that a converted number (seconds, degrees) reads back bit for bit.
template <class Forward>
float exactPreimage(float target, float guess, Forward forward)
{
    for (int step = 0; step <= 4; ++step) {
        float up = guess, down = guess;
        for (int i = 0; i < step; ++i) {
            up = std::nextafter(up, HUGE_VALF);
            down = std::nextafter(down, -HUGE_VALF);
        }
        if (forward(up) == target)
            return up;
        if (forward(down) == target)
            return down;
    }
    return guess;
}
