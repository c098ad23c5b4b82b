/*
 * Decodes a whole MP3 file into memory as interleaved floats at 44100 Hz. The result is ok only if
 * decoding reached the end of the file; after an error it still holds the samples decoded so far.
 */
#include "DecodedMp3.h"

#include <mpg123.h>

DecodedMp3 DecodedMp3::load(const std::string& path)
{
    DecodedMp3 result;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return result;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears the formats accepted by default, so that only the float format added next can come
    // out and the cast below holds.
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        int encoding = 0;
        mpg123_getformat(handle, &result.sampleRate, &result.channels, &encoding);
        std::vector<unsigned char> buffer(1 << 16);
        int status = MPG123_OK;
        while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
            size_t done = 0;
            status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
            const float* floats = reinterpret_cast<const float*>(buffer.data());
            // Appended before the status is tested, as the last call may deliver samples too. done
            // counts bytes, so 4096 of them are 1024 floats.
            result.samples.insert(result.samples.end(), floats, floats + done / sizeof(float));
        }
        result.ok = status == MPG123_DONE;
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    return result;
}
