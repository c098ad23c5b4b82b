#include "formats/BinaryFile.h"

#include <filesystem>
#include <fstream>

bool BinaryFile::read(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in && read(in, bytes);
}

bool BinaryFile::read(std::istream& stream, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    char buffer[65536];
    while (stream.read(buffer, sizeof(buffer)) || stream.gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + stream.gcount());
    return stream.eof() && !stream.bad();
}
