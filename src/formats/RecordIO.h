#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

// Reads, writes and measures records that list their fields once as v(field, "name"):
// little-endian, no padding, arrays element by element. Every supported machine is
// little-endian, as the files are.
class RecordWriter
{
public:
    explicit RecordWriter(std::ostream& out) : m_out(out) {}
    template <class T>
    void operator()(const T& value, const char*)
    {
        static_assert(std::is_arithmetic_v<T>);
        m_out.write(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    template <class T, std::size_t N>
    void operator()(const std::array<T, N>& values, const char* name)
    {
        for (const T& value : values)
            (*this)(value, name);
    }

private:
    std::ostream& m_out;
};

class RecordReader
{
public:
    explicit RecordReader(std::istream& in) : m_in(in) {}
    bool ok() const { return m_failedField == nullptr; }
    // The first field the data ended in, or null.
    const char* failedField() const { return m_failedField; }
    template <class T>
    void operator()(T& value, const char* name)
    {
        static_assert(std::is_arithmetic_v<T>);
        char bytes[sizeof(T)];
        if (ok() && m_in.read(bytes, sizeof(T)))
            std::memcpy(&value, bytes, sizeof(T));
        else if (ok())
            m_failedField = name;
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N>& values, const char* name)
    {
        for (T& value : values)
            (*this)(value, name);
    }

private:
    std::istream& m_in;
    const char* m_failedField = nullptr;
};

// Counts the bytes a record occupies, at compile time.
struct RecordSizer
{
    int bytes = 0;
    template <class T>
    constexpr void operator()(const T&, const char*)
    {
        static_assert(std::is_arithmetic_v<T>);
        bytes += static_cast<int>(sizeof(T));
    }
    template <class T, std::size_t N>
    constexpr void operator()(const std::array<T, N>& values, const char* name)
    {
        for (const T& value : values)
            (*this)(value, name);
    }
};

// Reads a whole record; false (and the record untouched) when the stream ends inside it.
template <class Record>
[[nodiscard]] bool readRecord(std::istream& in, Record& record)
{
    Record copy = record;
    RecordReader reader(in);
    copy.fields(reader);
    if (!reader.ok())
        return false;
    record = copy;
    return true;
}

template <class Record>
[[nodiscard]] bool writeRecord(std::ostream& out, Record record)
{
    RecordWriter writer(out);
    record.fields(writer);
    return static_cast<bool>(out);
}
