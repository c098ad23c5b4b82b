/*
 * Maps a matrix id to the uniform name a GLSL program must declare to receive that matrix.
 */
#include "rend/StandardMatrix.h"

#include "core/Assert.h"

namespace {

// Position is the id, so SM_NORMAL, 10, must find "NormalMatrix" at index 10. A name left out at
// the end would be a null pointer.
constexpr const char* kMatrixNames[SM_MAX_MATRICES] = {
    "ProjectionMatrix",
    "ProjectionMatrixInverse",
    "ModelViewMatrix",
    "ModelViewMatrixInverse",
    "ModelViewProjectionMatrix",
    "ModelViewProjectionMatrixInverse",
    "ViewMatrix",
    "ViewMatrixInverse",
    "TextureMatrix",
    "WorldMatrix",
    "NormalMatrix",
    "NormalMatrixInverse",
    "WorldNormalMatrix",
    "ViewNormalMatrix",
};

} // namespace

const char* getStandardMatrixName(int id)
{
    ASSERT(id >= 0 && id < SM_MAX_MATRICES, "pass one of the SM_ standard matrices");
    return kMatrixNames[id];
}
