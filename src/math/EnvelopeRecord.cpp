/*
 * Reads and writes one envelope as a binary record: a header with behaviours, tag and key count,
 * then the keys. Both directions run the same transferHeader and transferKey, with a reader or a
 * writer passed in, so the field order cannot differ between them. Reading checks the header, then
 * each key before it is inserted, and sets the tag and behaviours last.
 */
#include "math/Envelope.h"
#include "math/EnvelopeRecord.h"

#include "core/Assert.h"
#include "core/Log.h"

#include <string>

namespace {

// tellg gives -1 on a failed stream; the message then goes without a position.
std::string position(std::istream& in)
{
    std::streamoff at = in.tellg();
    return at >= 0 ? " at byte " + std::to_string(at) : std::string();
}

} // namespace

bool Envelope::readFromStream(std::istream& in)
{
    return readFromStream(in, "Envelope record");
}

bool Envelope::readFromStream(std::istream& in, const std::string& source)
{
    ASSERT(m_keys.empty());
    // Taken before the first read, so a message names the start of the record and not the place
    // where reading stopped.
    std::string where = position(in);
    BinaryFieldReader reader(in);
    EnvelopeRecordHeader header;
    transferHeader(reader, header);
    if (!reader.ok()) {
        Log::instance().writeFormatted("%s%s: the data ends inside the header (%s)", source.c_str(), where.c_str(),
                                       reader.failedField());
        return false;
    }
    if (!isValidBehavior(header.preBehavior) || !isValidBehavior(header.postBehavior)) {
        Log::instance().writeFormatted("%s%s: unknown behaviour (pre %d, post %d; known are 0 to 5)",
                                       source.c_str(), where.c_str(), header.preBehavior, header.postBehavior);
        return false;
    }
    // No space is reserved from keyCount, so a count larger than the data ends at the first
    // incomplete key.
    for (int32_t i = 0; i < header.keyCount; ++i) {
        EnvelopeKey key;
        transferKey(reader, key);
        if (!reader.ok()) {
            Log::instance().writeFormatted("%s%s: the data ends inside key %d of %d (%s)", source.c_str(),
                                           where.c_str(), i + 1, header.keyCount, reader.failedField());
            m_keys.clear();
            return false;
        }
        if (!EnvelopeKey::isValidSpanType(key.m_spantype)) {
            Log::instance().writeFormatted("%s%s: key %d of %d has unknown span type %d (known are 0 to 6)",
                                           source.c_str(), where.c_str(), i + 1, header.keyCount, key.m_spantype);
            m_keys.clear();
            return false;
        }
        if (const char* field = nonFiniteField(key)) {
            Log::instance().writeFormatted("%s%s: the %s of key %d of %d is not a finite number",
                                           source.c_str(), where.c_str(), field, i + 1, header.keyCount);
            m_keys.clear();
            return false;
        }
        addKey(key);
    }
    // Set only after the last key has passed, so a failed read leaves these three as they were.
    m_tag = header.tag;
    m_preBehavior = header.preBehavior;
    m_postBehavior = header.postBehavior;
    return true;
}

bool Envelope::writeToStream(std::ostream& out) const
{
    BinaryFieldWriter writer(out);
    EnvelopeRecordHeader header{0, m_preBehavior, m_postBehavior, m_tag, int32_t(m_keys.size())};
    transferHeader(writer, header);
    // Each key is copied because transferKey takes a non-const reference, which the reader needs.
    for (EnvelopeKey key : m_keys)
        transferKey(writer, key);
    return writer.ok();
}
