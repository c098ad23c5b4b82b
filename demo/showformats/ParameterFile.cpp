#include "showformats/ParameterFile.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "formats/EnvelopeRecord.h"

bool ParameterFile::open(const std::string& partName)
{
    m_fileName = DataFolder::file("data/" + partName + ".dat");
    m_stream.open(m_fileName, std::ios::binary);
    if (!m_stream) {
        Log::instance().writeFormatted("Unable to open parameter file: %s", m_fileName.c_str());
        return false;
    }
    return true;
}

bool ParameterFile::check(bool ok, const char* what)
{
    if (!ok)
        Log::instance().writeFormatted("Parameter file %s: bad or missing %s record", m_fileName.c_str(), what);
    return ok;
}

bool ParameterFile::readEnvelopes(int count, std::vector<RefPtr<Envelope>>& envelopes)
{
    for (int i = 0; i < count; ++i) {
        RefPtr<Envelope> envelope = new Envelope();
        const std::string what =
            "Parameter file " + m_fileName + ": bad or missing envelope " + std::to_string(envelopes.size() + 1);
        if (!readEnvelopeRecord(m_stream, *envelope, what))
            return false;
        envelopes.push_back(envelope);
    }
    return true;
}

bool ParameterFile::close()
{
    const bool atEnd = m_stream.peek() == std::char_traits<char>::eof();
    m_stream.close();
    if (!atEnd)
        Log::instance().writeFormatted("Parameter file %s: unexpected bytes after the last record", m_fileName.c_str());
    return atEnd;
}

void ParameterFile::take(RefPtr<Envelope>& slot, const RefPtr<Envelope>& read)
{
    if (slot)
        slot->assign(*read);
    else
        slot = read;
}
