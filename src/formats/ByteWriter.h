#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Appends little-endian fields to a byte vector; the writing twin of ByteReader,
// so one field list per record serves both directions.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    template <class T>
    void operator()(const T& value)
    {
        static_assert(std::is_integral_v<T> || std::is_floating_point_v<T>);
        append(&value, sizeof(T));
    }

    template <size_t N>
    void operator()(const std::array<char, N>& chars)
    {
        append(chars.data(), N);
    }

    void append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), bytes, bytes + size);
    }

private:
    std::vector<uint8_t>& m_out;
};
