#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lame_global_struct;

// Encodes float PCM into an MPEG-1 Layer III stream in memory with libmp3lame. The stream opens
// with an Info tag holding the encoder delay and padding, so a gapless decoder gives back exactly
// the frames that went in, the first one first: a music clock can count from byte 0.
class Mp3Encoder
{
public:
    struct Settings
    {
        int sampleRate = 44100;
        int channels = 2;
        int bitrate = 192; // kbit/s, constant
        int quality = 2;   // 0 best .. 9 fastest
    };

    Mp3Encoder() = default;
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    bool initiate(const Settings& settings);
    // `samples` holds `frames` interleaved frames at full scale +-1.
    bool encode(const float* samples, std::size_t frames);
    // Flushes the encoder and writes the final Info tag; the stream is complete afterwards.
    bool finish();
    void terminate();

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::size_t framesEncoded() const { return m_frames; }
    // Writes beside the target and renames, so a stopped build never leaves a truncated file.
    bool writeFile(const std::string& path) const;

private:
    bool appendEncoded(int result, const char* operation);

    lame_global_struct* m_lame = nullptr;
    Settings m_settings;
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint8_t> m_scratch;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::size_t m_frames = 0;
    bool m_finished = false;
};
