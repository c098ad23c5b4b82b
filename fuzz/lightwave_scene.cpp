// Scene files: any text must load or fail without a crash, an out-of-bounds read or an endless
// loop; every scene that loads must evaluate, and write back to a file that loads to the same items.
#include "showformats/LightwaveSceneLoader.h"
#include "showformats/LightwaveSceneWriter.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameBits(float a, float b)
{
    return a == b || (a != a && b != b);
}

bool sameEnvelope(const RefPtr<Envelope>& a, const RefPtr<Envelope>& b)
{
    if (bool(a) != bool(b))
        return false;
    if (!a)
        return true;
    if (a->getKeyCount() != b->getKeyCount() || a->getPreBehavior() != b->getPreBehavior() ||
        a->getPostBehavior() != b->getPostBehavior())
        return false;
    for (int i = 0; i < a->getKeyCount(); ++i)
        if (!(a->getKey(i) == b->getKey(i)))
            return false;
    return true;
}

bool sameItem(const LightwaveItem& a, const LightwaveItem& b)
{
    for (int k = 0; k < LightwaveItem::kChannelCount; ++k)
        if (!sameEnvelope(a.channels[k], b.channels[k]))
            return false;
    for (int g = 0; g < 3; ++g)
        if (a.animated[g] != b.animated[g])
            return false;
    return a.kind == b.kind && a.name == b.name && a.parent == b.parent && a.layer == b.layer &&
           a.channelCount == b.channelCount && a.pivot == b.pivot && a.lightColor == b.lightColor &&
           sameBits(a.lightIntensity, b.lightIntensity) && sameBits(a.lightRange, b.lightRange) &&
           sameBits(a.lightConeAngle, b.lightConeAngle) && sameBits(a.lightEdgeAngle, b.lightEdgeAngle) &&
           a.lightType == b.lightType && a.lightFalloffType == b.lightFalloffType && a.target == b.target;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LightwaveSceneLoader loader;
    if (!loader.read(in, "fuzz.lws")) {
        require(loader.m_items.empty());
        return 0;
    }
    for (const LightwaveItem& item : loader.m_items)
        for (const RefPtr<Envelope>& channel : item.channels)
            if (channel)
                for (float t : {-5.f, 0.f, 1.5f, 192.f, 1e9f})
                    channel->evaluate(t);

    std::stringstream written;
    require(LightwaveSceneWriter::write(written, loader.m_items, loader.m_tempo));
    LightwaveSceneLoader again;
    require(again.read(written, "written.lws"));
    require(again.m_items.size() == loader.m_items.size());
    for (size_t i = 0; i < loader.m_items.size(); ++i)
        require(sameItem(loader.m_items[i], again.m_items[i]));
    return 0;
}
