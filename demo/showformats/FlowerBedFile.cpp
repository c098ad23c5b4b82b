/*
 * Reads and writes a list of points as a binary file: a 32-bit count, then three floats for each
 * point. Reading compares the count with the file's size before it allocates the buffer. Both
 * directions copy raw memory, so the file has the machine's own byte order.
 */
#include "showformats/FlowerBedFile.h"

#include "core/Log.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// Clearing here also drops roots already stored when a later one is refused.
bool refuse(const std::string& path, const std::string& why, std::vector<Vec3>& roots)
{
    roots.clear();
    Log::instance().writeLine("Flower bed " + path + ": " + why);
    return false;
}

} // namespace

bool FlowerBedFile::read(const std::string& path, std::vector<Vec3>& roots)
{
    roots.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return refuse(path, "unable to open", roots);
    // The file was opened at its end, so the position is its size.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    int32_t count = 0;
    if (size < 4 || !in.read(reinterpret_cast<char*>(&count), 4))
        return refuse(path, "no count", roots);
    if (count < 1)
        return refuse(path, "needs at least one stalk, has " + std::to_string(count), roots);
    // Widened before multiplying: 200000000 stalks make 2400000004 bytes, more than an int32_t
    // holds.
    const std::streamoff expected = 4 + 12 * std::streamoff(count);
    if (size != expected)
        return refuse(path,
                      std::to_string(size) + " bytes for " + std::to_string(count) + " stalks, not " +
                          std::to_string(expected),
                      roots);
    std::vector<float> values(size_t(count) * 3);
    if (!in.read(reinterpret_cast<char*>(values.data()), std::streamsize(values.size() * sizeof(float))))
        return refuse(path, "unable to read the roots", roots);
    roots.resize(size_t(count));
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i] = Vec3(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
        if (!std::isfinite(roots[i].x) || !std::isfinite(roots[i].y) || !std::isfinite(roots[i].z))
            return refuse(path, "root " + std::to_string(i) + " is not a finite point", roots);
    }
    return true;
}

bool FlowerBedFile::write(const std::string& path, const std::vector<Vec3>& roots)
{
    // The flat copy keeps the file's layout independent of how Vec3 lies in memory.
    std::vector<float> values;
    values.reserve(roots.size() * 3);
    for (const Vec3& root : roots)
        values.insert(values.end(), {root.x, root.y, root.z});
    const int32_t count = int32_t(roots.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&count), 4);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(float)));
    // Closing flushes the buffer, so an error that shows only then still turns the result false.
    out.close();
    return bool(out);
}
