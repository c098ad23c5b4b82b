#include "formats/VertexSemantic.h"

namespace {

constexpr const char* kAttributeNames[VS_MAX_SEMANTICS] = {
    "POSITION", "NORMAL", "COLOR", "TANGENT", "TEXCOORD", "UNKNOWN",
};

} // namespace

const char* getAttributeName(int semantic)
{
    if (semantic < 0 || semantic >= VS_MAX_SEMANTICS)
        return kAttributeNames[VS_UNKNOWN];
    return kAttributeNames[semantic];
}
