/*
 * Lists the regular files under a directory, sorts their relative paths and feeds path, size and
 * contents of each into one SHA-256 context, returning the digest as 64 lowercase hex digits. A
 * listing that ends in an error, or a file that cannot be read, returns an empty string instead of
 * a partial digest.
 */
#include "DataChecksum.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

void hashBytes(sha256_ctx& context, const void* data, size_t size)
{
    sha256_update(&context, size, static_cast<const uint8_t*>(data));
}

} // namespace

std::string dataChecksum(const std::string& directory, std::string& error)
{
    std::error_code code;
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(directory, fs::directory_options::follow_directory_symlink, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code))
        if (it->is_regular_file(code))
            files.push_back(fs::relative(it->path(), directory, code).generic_string());
    if (code) {
        error = directory + ": " + code.message();
        return "";
    }
    // The same tree lists its files in another order on another file system.
    std::sort(files.begin(), files.end());

    sha256_ctx context;
    sha256_init(&context);
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        const fs::path path = fs::path(directory) / name;
        std::ifstream in(path, std::ios::binary);
        const std::uintmax_t size = fs::file_size(path, code);
        if (!in || code) {
            error = path.string() + ": unable to read";
            return "";
        }
        // The extra byte is the terminating zero, which marks where the name ends and the size
        // begins.
        hashBytes(context, name.c_str(), name.size() + 1);
        uint8_t sizeBytes[8];
        // Least significant byte first whatever the machine's byte order: 258 becomes 2, 1 and six
        // zeros.
        for (int i = 0; i < 8; ++i)
            sizeBytes[i] = static_cast<uint8_t>(size >> (8 * i));
        hashBytes(context, sizeBytes, sizeof sizeBytes);
        std::uintmax_t read = 0;
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually comes up short and sets the fail state, so gcount tells how
            // many bytes are valid.
            hashBytes(context, buffer.data(), static_cast<size_t>(in.gcount()));
            read += static_cast<std::uintmax_t>(in.gcount());
        }
        // The size is already in the hash by now, so a file that grew or shrank since then must
        // fail here.
        if (in.bad() || read != size) {
            error = path.string() + ": unable to read";
            return "";
        }
    }
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}
