/*
 * Turns float samples into a constant-bitrate MP3 held in memory, then saves it. The calls go
 * initiate, encode as often as needed, finish, writeFile; the last three log and return false when
 * called out of turn. Encoded bytes pass through one scratch buffer and collect in m_bytes, whose
 * opening frame finish replaces. The library handle lives from initiate until terminate, which the
 * destructor also calls.
 */
#include "Mp3Encoder.h"

#include "core/Log.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Splitting the input lets any length pass through fixed buffers: 4096 * 5 / 4 + 7200 makes a
// scratch buffer of 12320 bytes.
constexpr std::size_t kChunkFrames = 4096;
}

Mp3Encoder::~Mp3Encoder()
{
    terminate();
}

bool Mp3Encoder::initiate(const Settings& settings)
{
    terminate();
    if (settings.channels < 1 || settings.channels > 2 || settings.sampleRate <= 0) {
        Log::instance().writeFormatted("Mp3Encoder: unsupported format (%d channels, %d Hz)",
            settings.channels, settings.sampleRate);
        return false;
    }
    m_lame = lame_init();
    if (!m_lame) {
        Log::instance().writeLine("Mp3Encoder: lame_init failed");
        return false;
    }
    // The parameters must be set before lame_init_params. Naming the output rate as well stops the
    // library from choosing a lower one to suit the bitrate.
    lame_set_in_samplerate(m_lame, settings.sampleRate);
    lame_set_out_samplerate(m_lame, settings.sampleRate);
    lame_set_num_channels(m_lame, settings.channels);
    lame_set_mode(m_lame, settings.channels == 2 ? JOINT_STEREO : MONO);
    lame_set_VBR(m_lame, vbr_off);
    lame_set_brate(m_lame, settings.bitrate);
    lame_set_quality(m_lame, settings.quality);
    // Needed at constant bitrate too: without it no frame is reserved for the tag, and finish gets
    // a size of 0 and fails.
    lame_set_bWriteVbrTag(m_lame, 1);
    if (lame_init_params(m_lame) < 0) {
        Log::instance().writeFormatted("Mp3Encoder: lame_init_params rejected %d Hz, %d kbit/s",
            settings.sampleRate, settings.bitrate);
        terminate();
        return false;
    }
    m_settings = settings;
    m_bytes.clear();
    m_frames = 0;
    m_finished = false;
    // Worst case from the library's documentation: 1.25 * samples + 7200.
    m_scratch.resize(kChunkFrames * 5 / 4 + 7200);
    m_left.resize(kChunkFrames);
    m_right.resize(kChunkFrames);
    return true;
}

bool Mp3Encoder::appendEncoded(int result, const char* operation)
{
    if (result < 0) {
        Log::instance().writeFormatted("Mp3Encoder: %s failed with %d", operation, result);
        return false;
    }
    // The result is a byte count and may be 0, since the encoder holds samples back until it can
    // complete a frame.
    m_bytes.insert(m_bytes.end(), m_scratch.begin(), m_scratch.begin() + result);
    return true;
}

bool Mp3Encoder::encode(const float* samples, std::size_t frames)
{
    if (!m_lame || m_finished) {
        Log::instance().writeLine("Mp3Encoder: encode called outside initiate/finish");
        return false;
    }
    const int channels = m_settings.channels;
    while (frames > 0) {
        const std::size_t n = std::min(frames, kChunkFrames);
        for (std::size_t i = 0; i < n; ++i) {
            m_left[i] = samples[i * channels];
            // In stereo, frame 3 reads samples 6 and 7; in mono the offset is 0, so both buffers
            // get sample 3.
            m_right[i] = samples[i * channels + channels - 1];
        }
        const int result = lame_encode_buffer_ieee_float(m_lame, m_left.data(), m_right.data(),
            static_cast<int>(n), m_scratch.data(), static_cast<int>(m_scratch.size()));
        if (!appendEncoded(result, "lame_encode_buffer_ieee_float"))
            return false;
        samples += n * channels;
        frames -= n;
        m_frames += n;
    }
    return true;
}

bool Mp3Encoder::finish()
{
    if (!m_lame || m_finished) {
        Log::instance().writeLine("Mp3Encoder: finish called outside initiate");
        return false;
    }
    if (!appendEncoded(lame_encode_flush(m_lame, m_scratch.data(), static_cast<int>(m_scratch.size())),
            "lame_encode_flush"))
        return false;
    // The library reserved the first frame for this tag; it only knows delay and padding now.
    std::uint8_t tag[2880];
    const std::size_t tagSize = lame_get_lametag_frame(m_lame, tag, sizeof(tag));
    // A size above the buffer's means the tag did not fit and was not copied, so it is a failure
    // just like 0.
    if (tagSize == 0 || tagSize > sizeof(tag) || tagSize > m_bytes.size()) {
        Log::instance().writeFormatted("Mp3Encoder: lame_get_lametag_frame gave %zu bytes", tagSize);
        return false;
    }
    // Overwriting the reserved frame in place keeps the stream's length and the position of the
    // audio frames after it.
    std::memcpy(m_bytes.data(), tag, tagSize);
    m_finished = true;
    return true;
}

// Can be called repeatedly, as the handle is cleared. m_bytes and m_finished are kept, so a
// finished stream can still be written after the encoder is closed.
void Mp3Encoder::terminate()
{
    if (m_lame)
        lame_close(m_lame);
    m_lame = nullptr;
}

bool Mp3Encoder::writeFile(const std::string& path) const
{
    if (!m_finished) {
        Log::instance().writeFormatted("Mp3Encoder: \"%s\" not written, the stream is unfinished", path.c_str());
        return false;
    }
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        Log::instance().writeFormatted("Mp3Encoder: cannot open \"%s\" for writing", partial.c_str());
        return false;
    }
    const bool written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
    // fclose flushes buffered data, so a full disk may show up only here. It runs even after a
    // short write, so the file is closed before it is renamed or removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        Log::instance().writeFormatted("Mp3Encoder: writing \"%s\" failed", path.c_str());
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
