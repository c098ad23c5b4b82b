/*
 * Decodes an MP3 file through mpg123 in blocks, from any frame. Opening sets the output format and
 * decodes the file to its end once, which proves that it plays and counts its frames. Reads then
 * go on from the decoder's position, tracked in m_next, and seek only when the wanted frame is
 * another one. The stream owns both the descriptor and the decoder handle, and close() returns it
 * to the empty state from any point of a failed open.
 */
#include "Mp3Stream.h"

#include "Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A length hint from the file's header larger than this is not trusted for reserving memory.
constexpr off_t kMaxReserveFrames = off_t(Mp3Decoder::kSampleRate) * 60 * 30;
// Two channels of two bytes: 4 bytes a frame.
constexpr std::size_t kFrameBytes = sizeof(std::int16_t) * Mp3Decoder::kChannels;

} // namespace

Mp3Stream::~Mp3Stream()
{
    close();
}

// May run on a stream that is partly open or already closed. The decoder goes first because it
// reads from the descriptor; mpg123 does not close a descriptor it was given through
// mpg123_open_fd, so that is done here.
void Mp3Stream::close()
{
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
        m_handle = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_frames = 0;
    m_next = 0;
}

bool Mp3Stream::open(const std::string& path, std::string& reason, std::vector<std::int16_t>* decoded)
{
    close();
    if (decoded)
        decoded->clear();
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0) {
        // The reason is taken before close(), whose own calls may change errno.
        reason = std::strerror(errno);
        close();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close();
        return false;
    }
    if (info.st_size == 0) {
        reason = "the file is empty";
        close();
        return false;
    }
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle) {
        // There is no handle to ask yet, so the text comes from the error code alone.
        reason = mpg123_plain_strerror(error);
        close();
        return false;
    }
    // Only the device's format is allowed, so the decoder converts everything else itself.
    if (mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0) !=
            MPG123_OK ||
        mpg123_format_none(m_handle) != MPG123_OK ||
        mpg123_format(m_handle, Mp3Decoder::kSampleRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_fd(m_handle, m_fd) != MPG123_OK) {
        // The message belongs to the handle, so it must be copied before close() deletes it.
        reason = mpg123_strerror(m_handle);
        close();
        return false;
    }
    // On failure the samples decoded so far are dropped, so the caller never gets part of a song.
    if (!decodeToEnd(reason, decoded)) {
        if (decoded)
            decoded->clear();
        close();
        return false;
    }
    return true;
}

bool Mp3Stream::decodeToEnd(std::string& reason, std::vector<std::int16_t>* decoded)
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    int result = mpg123_getformat(m_handle, &rate, &channels, &encoding);
    if (result == MPG123_DONE) {
        reason = "no MPEG audio frames found";
        return false;
    }
    if (result != MPG123_OK) {
        reason = mpg123_strerror(m_handle);
        return false;
    }
    if (decoded) {
        // A header with the track length (the encoder's info frame) saves regrowing 50 MB.
        off_t expected = mpg123_length(m_handle);
        if (expected > 0)
            decoded->reserve(static_cast<size_t>(std::min(expected, kMaxReserveFrames)) * Mp3Decoder::kChannels);
    }

    // Holds 65536 bytes, or 16384 whole frames, a round.
    std::vector<unsigned char> chunk(1 << 16);
    std::int64_t bytes = 0;
    for (;;) {
        size_t done = 0;
        result = mpg123_read(m_handle, chunk.data(), chunk.size(), &done);
        // Counted before the result is looked at, since the call that reports the end or a new
        // format may also deliver bytes.
        bytes += static_cast<std::int64_t>(done);
        if (decoded) {
            const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(chunk.data());
            decoded->insert(decoded->end(), samples, samples + done / sizeof(std::int16_t));
        }
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            reason = mpg123_strerror(m_handle);
            return false;
        }
    }
    if (bytes == 0) {
        reason = "no MPEG audio frames found";
        return false;
    }
    m_frames = bytes / static_cast<std::int64_t>(kFrameBytes);
    // The decoder now stands at the end, so the first read() after opening seeks, even for frame
    // 0.
    m_next = m_frames;
    return true;
}

bool Mp3Stream::seek(std::int64_t frame)
{
    // mpg123_seek returns the offset reached, or a negative error; only the exact frame asked for
    // counts as success.
    if (mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) != static_cast<off_t>(frame))
        return false;
    m_next = frame;
    return true;
}

std::int64_t Mp3Stream::read(std::int64_t first, std::int16_t* out, std::int64_t count)
{
    if (!m_handle || first < 0 || first >= m_frames || count <= 0)
        return 0;
    // With 1000 frames in the file, a read of 512 from frame 900 is cut to 100.
    count = std::min(count, m_frames - first);
    if (first != m_next && !seek(first))
        return 0;
    unsigned char* to = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(count) * kFrameBytes;
    std::size_t filled = 0;
    // One call may give less than was asked, so it repeats until the block is full. A new format
    // is only a notice and the loop goes on; a plain success without bytes ends it, as it could
    // otherwise spin forever.
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(m_handle, to + filled, wanted - filled, &done);
        filled += done;
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || (done == 0 && result == MPG123_OK))
            break;
    }
    // 10 bytes make 2 whole frames with 2 bytes over. m_next then becomes -1, which no valid first
    // frame equals, so the next read seeks.
    const std::int64_t frames = static_cast<std::int64_t>(filled / kFrameBytes);
    // A partial frame left in the decoder would shift every later sample: seek next time.
    m_next = filled % kFrameBytes == 0 ? first + frames : -1;
    return frames;
}
