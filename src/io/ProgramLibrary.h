#pragma once

#include "io/ResourceLibrary.h"
#include "rend/Program.h"

// Linked programs by program name.
class ProgramLibrary : public ResourceLibrary<ProgramLibrary, Program>
{
    friend class ResourceLibrary<ProgramLibrary, Program>;
    ProgramLibrary() = default;
};
