#include "Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A length hint from the file's header larger than this is not trusted for reserving memory.
constexpr off_t kMaxReserveFrames = off_t(Mp3Decoder::kSampleRate) * 60 * 30;

struct HandleDeleter
{
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

struct FileDescriptor
{
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

Handle newHandle(std::string& reason)
{
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) {
        reason = mpg123_plain_strerror(error);
        return nullptr;
    }
    // Only the device's format is allowed, so the decoder converts everything else itself.
    if (mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0) !=
            MPG123_OK ||
        mpg123_format_none(handle.get()) != MPG123_OK ||
        mpg123_format(handle.get(), Mp3Decoder::kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        reason = mpg123_strerror(handle.get());
        return nullptr;
    }
    return handle;
}

} // namespace

bool Mp3Decoder::decodeFile(const std::string& path, std::vector<std::int16_t>& samples, std::string& reason)
{
    samples.clear();
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    if (info.st_size == 0) {
        reason = "the file is empty";
        return false;
    }
    Handle handle = newHandle(reason);
    if (!handle)
        return false;
    if (mpg123_open_fd(handle.get(), file.fd) != MPG123_OK) {
        reason = mpg123_strerror(handle.get());
        return false;
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int result = mpg123_getformat(handle.get(), &rate, &channels, &encoding);
    if (result == MPG123_DONE) {
        reason = "no MPEG audio frames found";
        return false;
    }
    if (result != MPG123_OK) {
        reason = mpg123_strerror(handle.get());
        return false;
    }
    // A header with the track length (the encoder's info frame) saves regrowing 50 MB.
    off_t expected = mpg123_length(handle.get());
    if (expected > 0)
        samples.reserve(static_cast<size_t>(std::min(expected, kMaxReserveFrames)) * kChannels);

    std::vector<unsigned char> chunk(1 << 16);
    for (;;) {
        size_t done = 0;
        result = mpg123_read(handle.get(), chunk.data(), chunk.size(), &done);
        const std::int16_t* decoded = reinterpret_cast<const std::int16_t*>(chunk.data());
        samples.insert(samples.end(), decoded, decoded + done / sizeof(std::int16_t));
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            reason = mpg123_strerror(handle.get());
            samples.clear();
            return false;
        }
    }
    if (samples.empty()) {
        reason = "no MPEG audio frames found";
        return false;
    }
    return true;
}
