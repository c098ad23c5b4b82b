// Binary envelope records: any bytes must read without a crash or an out-of-bounds read, every
// envelope read must evaluate anywhere without aborting, and writing it must read back the same.
#include "formats/EnvelopeRecord.h"
#include "math/Envelope.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void evaluateEverywhere(const Envelope& e)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (float t :
         {-inf, -1e30f, -1000.f, -1.f, 0.f, 0.5f, 3.25f, 720.f, 1e30f, inf, std::numeric_limits<float>::quiet_NaN()})
        e.evaluate(t);
    for (int i = 0; i < e.getKeyCount(); ++i) {
        float time = e.getKey(i).m_time;
        e.evaluate(time);
        e.evaluate(time + 0.001f);
        e.evaluate(time - 0.001f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // A part's data file holds records back to back.
    for (int record = 0; record < 16; ++record) {
        RefPtr<Envelope> e = new Envelope();
        if (!readEnvelopeRecord(in, *e))
            break;
        evaluateEverywhere(*e);

        std::stringstream written;
        require(writeEnvelopeRecord(written, *e));
        std::string first = written.str();
        RefPtr<Envelope> copy = new Envelope();
        require(readEnvelopeRecord(written, *copy));
        require(copy->getKeyCount() == e->getKeyCount());
        for (int i = 0; i < e->getKeyCount(); ++i)
            require(copy->getKey(i) == e->getKey(i));
        require(copy->getTag() == e->getTag());
        require(copy->getPreBehavior() == e->getPreBehavior());
        require(copy->getPostBehavior() == e->getPostBehavior());
        std::stringstream again;
        require(writeEnvelopeRecord(again, *copy));
        require(again.str() == first);
    }
    return 0;
}
