#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Bounded little-endian reading over a block of bytes. A read past the end
// reads nothing and leaves the reader failed, so a parser checks once per header.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    size_t position() const { return m_position; }
    size_t remaining() const { return m_size - m_position; }
    const uint8_t* current() const { return m_data + m_position; }

    // Consumes count bytes and returns where they start, or null (and fails) when fewer remain.
    const uint8_t* take(uint64_t count)
    {
        if (!m_ok || count > remaining()) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* start = current();
        m_position += static_cast<size_t>(count);
        return start;
    }

    template <class T>
    void operator()(T& value)
    {
        static_assert(std::is_integral_v<T> || std::is_floating_point_v<T>);
        const uint8_t* bytes = take(sizeof(T));
        if (!bytes) {
            value = T();
            return;
        }
        // Every supported machine is little-endian, as the files are.
        std::memcpy(&value, bytes, sizeof(T));
    }

    template <size_t N>
    void operator()(std::array<char, N>& chars)
    {
        const uint8_t* bytes = take(N);
        if (bytes)
            std::memcpy(chars.data(), bytes, N);
        else
            chars.fill(0);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};
