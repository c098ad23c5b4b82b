#pragma once

#include "io/ResourceLibrary.h"
#include "rend/Framebuffer.h"

// Render targets by name.
class FramebufferLibrary : public ResourceLibrary<FramebufferLibrary, Framebuffer>
{
    friend class ResourceLibrary<FramebufferLibrary, Framebuffer>;
    FramebufferLibrary() = default;
};
