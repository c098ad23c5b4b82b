#pragma once

#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

// Little-endian field transfer for binary records. A record declares its fields once as
// `template <class Io> void transfer(Io&, Record&)`; these classes read, write or measure it.

class BinaryFieldReader
{
public:
    explicit BinaryFieldReader(std::istream& in) : m_in(in) {}
    void operator()(int32_t& value, const char* name) { value = int32_t(readWord(name)); }
    void operator()(float& value, const char* name)
    {
        uint32_t bits = readWord(name);
        std::memcpy(&value, &bits, sizeof(value));
    }
    bool ok() const { return m_failedField == nullptr; }
    // The first field the data ended in, or null.
    const char* failedField() const { return m_failedField; }

private:
    uint32_t readWord(const char* name)
    {
        unsigned char bytes[4] = {};
        if (ok() && !m_in.read(reinterpret_cast<char*>(bytes), 4))
            m_failedField = name;
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }

    std::istream& m_in;
    const char* m_failedField = nullptr;
};

class BinaryFieldWriter
{
public:
    explicit BinaryFieldWriter(std::ostream& out) : m_out(out) {}
    void operator()(const int32_t& value, const char*) { writeWord(uint32_t(value)); }
    void operator()(const float& value, const char*)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        writeWord(bits);
    }
    bool ok() const { return bool(m_out); }

private:
    void writeWord(uint32_t w)
    {
        char bytes[4] = {char(w & 0xFF), char(w >> 8 & 0xFF), char(w >> 16 & 0xFF), char(w >> 24 & 0xFF)};
        m_out.write(bytes, 4);
    }

    std::ostream& m_out;
};

// Counts the bytes a record occupies, at compile time.
struct BinaryFieldSizer
{
    int bytes = 0;
    constexpr void operator()(const int32_t&, const char*) { bytes += 4; }
    constexpr void operator()(const float&, const char*) { bytes += 4; }
};
