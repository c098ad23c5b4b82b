/*
 * Creates the four singletons up front and destroys them in the same order. Destruction drops the
 * libraries' own references; an object still held through another RefPtr lives on.
 */
#include "io/ResourceLibraries.h"

#include "io/FramebufferLibrary.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"

namespace ResourceLibraries {
void initiate()
{
    TextureLibrary::instance();
    FramebufferLibrary::instance();
    ProgramLibrary::instance();
    MeshLibrary::instance();
}

void terminate()
{
    TextureLibrary::destroyInstance();
    FramebufferLibrary::destroyInstance();
    ProgramLibrary::destroyInstance();
    MeshLibrary::destroyInstance();
}
} // namespace ResourceLibraries
