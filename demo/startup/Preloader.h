#pragma once

#include "io/ShaderLoader.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"

#include <functional>
#include <string>

// Loads every program, texture and mesh of the preload lists into the resource libraries,
// in list order, stopping at the first failure. A name already in its library is kept.
class Preloader
{
public:
    // Called after each loaded item with the fraction of all items done (0..1].
    using Progress = std::function<void(float)>;

    explicit Preloader(std::string dataDirectory = "data/", Progress progress = {});

    // Programs from <data>/shaders/: the list with geometry stages, then the other list.
    // False when one does not link; the names after it are not loaded.
    bool loadPrograms();
    // Textures from <data>/textures/, with their default sampling and the three adjustments.
    bool loadTextures();
    // Meshes from <data>/models/.
    bool loadMeshes();

    static int itemCount();

    // A program named `name` from base + ".vs", ".fs" and (withGeometry) ".gs". A stage that is
    // missing or does not compile is left out and the link decides: null when it does not link.
    static RefPtr<Program> loadProgram(ShaderLoader& loader, const std::string& base, const std::string& name,
                                       bool withGeometry);

private:
    void advance();

    std::string m_data;
    Progress m_progress;
    int m_done = 0;
};

// Default sampling of a loaded 1D, 2D or 3D picture: linear filtering (mipmapped for 2D,
// with the levels generated), repeat for 2D, clamped edges for the others.
void setupImageDefaults(const RefPtr<Texture>& tex);
