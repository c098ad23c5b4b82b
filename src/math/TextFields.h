#pragma once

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

bool parseFloat(std::string_view text, float& value);
bool parseInt(std::string_view text, int32_t& value);
// Hexadecimal with an optional 0x prefix, up to 32 bits.
bool parseHex(std::string_view text, uint32_t& value);
// Shortest text that reads back to exactly the same float.
std::string formatFloat(float value);
