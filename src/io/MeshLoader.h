#pragma once

#include "io/Loader.h"
#include "rend/Mesh.h"
#include "core/RefPtr.h"

#include <istream>
#include <string>

// Turns mesh files into meshes with their buffers uploaded.
class MeshLoader : public Loader
{
public:
    using Loader::Loader;

    [[nodiscard]] virtual RefPtr<Mesh> load(std::istream& stream) = 0;
    // Null without a message when the file cannot be opened.
    [[nodiscard]] virtual RefPtr<Mesh> load(const std::string& path) = 0;
};
