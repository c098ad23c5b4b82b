/*
 * Moves envelopes between their binary record and the Envelope object. Both directions pass the
 * header and then each key through the shared transferHeader and transferKey, once with a
 * RecordReader and once with a RecordWriter, so the order of the fields is stated in one place.
 * Reading checks each key as it arrives and touches the envelope only after the last one has
 * passed.
 */
#include "formats/EnvelopeRecord.h"

#include "math/Envelope.h"

#include "core/Assert.h"
#include "core/Log.h"

#include <string>
#include <vector>

namespace {

std::string position(std::istream& in)
{
    // tellg gives -1 on a stream that has failed or cannot tell its position; the message then
    // carries no offset.
    std::streamoff at = in.tellg();
    return at >= 0 ? " at byte " + std::to_string(at) : std::string();
}

} // namespace

bool readEnvelopeRecord(std::istream& in, Envelope& envelope, const std::string& source)
{
    ASSERT(envelope.getKeyCount() == 0, "read a record into an empty envelope");
    // Taken before the first read, so the messages name the byte where the record starts, not
    // where reading stopped.
    std::string where = position(in);
    RecordReader reader(in);
    EnvelopeRecordHeader header;
    transferHeader(reader, header);
    if (!reader.ok()) {
        Log::instance().writeFormatted("%s%s: the data ends inside the header (%s)", source.c_str(), where.c_str(),
                                       reader.failedField());
        return false;
    }
    if (!Envelope::isValidBehavior(header.preBehavior) || !Envelope::isValidBehavior(header.postBehavior)) {
        Log::instance().writeFormatted("%s%s: unknown behaviour (pre %d, post %d; known are 0 to 5)", source.c_str(),
                                       where.c_str(), header.preBehavior, header.postBehavior);
        return false;
    }
    // The keys are taken only once all of them have been read, so a refused record leaves the envelope empty.
    std::vector<EnvelopeKey> keys;
    // A huge count in a short record costs little: nothing is reserved from it, and the loop ends
    // at the first key the data cannot fill.
    for (int32_t i = 0; i < header.keyCount; ++i) {
        EnvelopeKey key;
        transferKey(reader, key);
        if (!reader.ok()) {
            Log::instance().writeFormatted("%s%s: the data ends inside key %d of %d (%s)", source.c_str(),
                                           where.c_str(), i + 1, header.keyCount, reader.failedField());
            return false;
        }
        if (!EnvelopeKey::isValidSpanType(key.m_spantype)) {
            Log::instance().writeFormatted("%s%s: key %d of %d has unknown span type %d (known are 0 to 6)",
                                           source.c_str(), where.c_str(), i + 1, header.keyCount, key.m_spantype);
            return false;
        }
        if (const char* field = nonFiniteField(key)) {
            Log::instance().writeFormatted("%s%s: the %s of key %d of %d is not a finite number", source.c_str(),
                                           where.c_str(), field, i + 1, header.keyCount);
            return false;
        }
        keys.push_back(key);
    }
    for (const EnvelopeKey& key : keys)
        envelope.addKey(key);
    envelope.setTag(header.tag);
    envelope.setPreBehavior(header.preBehavior);
    envelope.setPostBehavior(header.postBehavior);
    return true;
}

bool writeEnvelopeRecord(std::ostream& out, const Envelope& envelope)
{
    RecordWriter writer(out);
    // The reserved word goes out as 0, whatever the record once read held there.
    EnvelopeRecordHeader header{0, envelope.getPreBehavior(), envelope.getPostBehavior(), envelope.getTag(),
                                int32_t(envelope.getKeyCount())};
    transferHeader(writer, header);
    for (int i = 0; i < envelope.getKeyCount(); ++i) {
        EnvelopeKey key = envelope.getKey(i);
        transferKey(writer, key);
    }
    // A failed write leaves its flag set on the stream, so one test covers the header and the
    // keys.
    return static_cast<bool>(out);
}
