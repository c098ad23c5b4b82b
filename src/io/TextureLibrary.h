#pragma once

#include "io/ResourceLibrary.h"
#include "rend/Texture.h"

// Textures from image files and the render targets' textures, by file or target name.
class TextureLibrary : public ResourceLibrary<TextureLibrary, Texture>
{
    friend class ResourceLibrary<TextureLibrary, Texture>;
    TextureLibrary() = default;
};
