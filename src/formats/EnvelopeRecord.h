#pragma once

#include "formats/RecordIO.h"
#include "math/EnvelopeKey.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class Envelope;

// The binary envelope record of the parts' data files: a 20-byte header and 40 bytes per key,
// little-endian, no magic and no version. Readers and writers both go through these declarations.
struct EnvelopeRecordHeader
{
    int32_t reserved = 0; // read and discarded
    int32_t preBehavior = 1;
    int32_t postBehavior = 1;
    int32_t tag = 0;
    int32_t keyCount = 0; // zero or less: no keys
};

template <class Io>
constexpr void transferHeader(Io& io, EnvelopeRecordHeader& header)
{
    io(header.reserved, "reserved word");
    io(header.preBehavior, "pre-behaviour");
    io(header.postBehavior, "post-behaviour");
    io(header.tag, "tag");
    io(header.keyCount, "key count");
}

constexpr int envelopeRecordHeaderSize()
{
    RecordSizer sizer;
    EnvelopeRecordHeader header;
    transferHeader(sizer, header);
    return sizer.bytes;
}

constexpr int envelopeRecordKeySize()
{
    RecordSizer sizer;
    EnvelopeKey key;
    transferKey(sizer, key);
    return sizer.bytes;
}

static_assert(envelopeRecordHeaderSize() == 20);
static_assert(envelopeRecordKeySize() == 40);

// One binary envelope record into an empty envelope. Bad or short data: one log line starting
// with `source` (what the record is, where), false, and the envelope left empty.
[[nodiscard]] bool readEnvelopeRecord(std::istream& in, Envelope& envelope,
                                      const std::string& source = "Envelope record");
[[nodiscard]] bool writeEnvelopeRecord(std::ostream& out, const Envelope& envelope);
