#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct mpg123_handle_struct;

// An MP3 file decoded a block at a time, in the device's format (44100 Hz interleaved stereo
// 16-bit, as Mp3Decoder gives it): a song plays from it without holding its decoded samples,
// which for a whole show's music are about 50 MB. Opening decodes the file once, so a file
// that cannot play through fails there, and the length is the exact decoded one.
class Mp3Stream
{
public:
    Mp3Stream() = default;
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // False, with the reason for a log line, when the file cannot be read or does not decode
    // to its end. With `decoded`, the samples of that pass are kept there as well.
    bool open(const std::string& path, std::string& reason, std::vector<std::int16_t>* decoded = nullptr);
    // Stereo frames in the file.
    std::int64_t frames() const { return m_frames; }
    // Decodes `count` frames from `first` on into `out`; the frames it wrote, fewer past the
    // end or when decoding fails there. Reading on from where the last read ended does not seek;
    // after a seek the decoder's filters restart, so a few samples may differ by one step
    // from a decode straight through.
    std::int64_t read(std::int64_t first, std::int16_t* out, std::int64_t count);

private:
    void close();
    bool decodeToEnd(std::string& reason, std::vector<std::int16_t>* decoded);
    bool seek(std::int64_t frame);

    mpg123_handle_struct* m_handle = nullptr;
    int m_fd = -1;
    std::int64_t m_frames = 0;
    // The next frame the decoder gives without a seek.
    std::int64_t m_next = 0;
};
