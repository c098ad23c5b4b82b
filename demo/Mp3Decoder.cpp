#include "Mp3Decoder.h"

#include "Mp3Stream.h"

bool Mp3Decoder::decodeFile(const std::string& path, std::vector<std::int16_t>& samples, std::string& reason)
{
    // Opening a stream decodes the file once; this keeps what that pass decoded.
    Mp3Stream stream;
    return stream.open(path, reason, &samples);
}
