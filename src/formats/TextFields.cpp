#include "formats/TextFields.h"

#include <charconv>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view withoutPlus(std::string_view text)
{
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

template <class T>
bool parseWhole(std::string_view text, T& value, int base)
{
    T parsed{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    value = parsed;
    return true;
}

} // namespace

bool TextFields::next(std::string_view& field)
{
    std::size_t start = 0;
    while (start < m_rest.size() && isBlank(m_rest[start]))
        ++start;
    std::size_t end = start;
    while (end < m_rest.size() && !isBlank(m_rest[end]))
        ++end;
    if (start == end) {
        m_rest = {};
        return false;
    }
    field = m_rest.substr(start, end - start);
    m_rest.remove_prefix(end);
    return true;
}

std::string_view TextFields::rest() const
{
    std::size_t start = 0;
    while (start < m_rest.size() && isBlank(m_rest[start]))
        ++start;
    return m_rest.substr(start);
}

bool parseFloat(std::string_view text, float& value)
{
    text = withoutPlus(text);
    float parsed = 0.f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Out-of-range values are refused rather than saturated.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    value = parsed;
    return true;
}

bool parseInt(std::string_view text, int32_t& value)
{
    return parseWhole(withoutPlus(text), value, 10);
}

bool parseHex(std::string_view text, uint32_t& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    return parseWhole(text, value, 16);
}

std::string formatFloat(float value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}
