/*
 * Turns the preload lists into programs, textures and meshes, each stored in its library under its
 * list name. Every load step returns false at its first failure and leaves the items before it in
 * the library. All three steps add to one count, so the progress fraction reaches 1 when each has
 * run once on the same object. Textures get their sampling by type first, then three of them are
 * changed by name.
 */
#include "Preloader.h"

#include "showformats/PreloadLists.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "io/DDSLoader.h"
#include "io/JPEGLoader.h"
#include "io/MeshLibrary.h"
#include "io/PNGLoader.h"
#include "io/ProgramLibrary.h"
#include "io/RAWMeshLoader.h"
#include "io/ShaderLoader.h"
#include "io/TextureLibrary.h"
#include "rend/Program.h"
#include "rend/Texture2D.h"

#include <fstream>

namespace {

// Loaders are silent about a file that cannot be opened, and their decoders say what is
// wrong but not in which file: the start-up names the file, so a broken data tree says
// what to fix.
void logFailure(const char* kind, const std::string& path)
{
    // Opening the file again tells the two cases apart: one that opens here has contents the
    // loader did not take, one that does not is missing or unreadable.
    const bool readable = static_cast<bool>(std::ifstream(path, std::ios::binary));
    Log::instance().writeLine(std::string(readable ? "Unable to load " : "Unable to open ") + kind + ": " + path);
}

// Pictures whose alpha carries data rather than coverage keep it unmultiplied.
bool keepsStraightAlpha(const std::string& path)
{
    // A substring search, because the argument is the full path and not the bare list name.
    return path.find("sphere_dot3.png") != std::string::npos || path.find("transferFunction.png") != std::string::npos;
}

// Reads the texture's state, lets the callback change it and writes it back, so fields the
// callback leaves alone keep their values. The texture must already be in the library.
void adjust(const char* name, void (*change)(TextureState&))
{
    const RefPtr<Texture>& texture = TextureLibrary::instance().find(name);
    ASSERT(texture != 0);
    TextureState state = texture->getTextureState();
    change(state);
    texture->bind();
    texture->setTextureState(state);
    texture->unbind();
}

} // namespace

void setupImageDefaults(const RefPtr<Texture>& tex)
{
    ASSERT(tex != 0);
    // Types are compared by enum value; loadTextures() makes the same test before it calls this.
    ASSERT(tex->getType() < TEXTURE_CUBE);
    TextureState state = tex->getTextureState();
    state.magFilter = LINEAR;
    tex->bind();
    switch (tex->getType()) {
    case TEXTURE_1D:
        state.minFilter = LINEAR;
        state.wrapS = state.wrapT = CLAMP_TO_EDGE;
        tex->setTextureState(state);
        break;
    case TEXTURE_2D:
        state.minFilter = LINEAR_MIPMAP_LINEAR;
        state.wrapS = state.wrapT = REPEAT;
        tex->setTextureState(state);
        // The mipmapped filter set above needs these levels, and the texture has to be still bound
        // while they are made.
        static_cast<Texture2D*>(tex.get())->generateMipMaps();
        break;
    default:
        state.minFilter = LINEAR;
        state.wrapS = state.wrapT = state.wrapR = CLAMP_TO_EDGE;
        tex->setTextureState(state);
        break;
    }
    tex->unbind();
}

Preloader::Preloader(std::string dataDirectory, Progress progress)
    : m_data(std::move(dataDirectory)), m_progress(std::move(progress))
{
}

int Preloader::itemCount()
{
    // The denominator of the progress, taken over all four lists whichever step is running.
    return static_cast<int>(PreloadLists::programsWithGeometry().size() + PreloadLists::programs().size() +
                            PreloadLists::textures().size() + PreloadLists::meshes().size());
}

void Preloader::advance()
{
    // With 3 of 12 items done the callback gets 0.25. Without a callback the items are still
    // counted.
    ++m_done;
    if (m_progress)
        m_progress(static_cast<float>(m_done) / static_cast<float>(itemCount()));
}

// Static, so LoadingScreen can build its own program without a Preloader and without adding to the
// progress count.
RefPtr<Program> Preloader::loadProgram(ShaderLoader& loader, const std::string& base, const std::string& name,
                                       bool withGeometry)
{
    RefPtr<Program> program = new Program();
    program->setName(name);
    if (RefPtr<Shader> shader = loader.load(base + ".vs", Shader::STAGE_VERTEX))
        program->setVertexShader(shader);
    if (RefPtr<Shader> shader = loader.load(base + ".fs", Shader::STAGE_FRAGMENT))
        program->setFragmentShader(shader);
    if (withGeometry)
        if (RefPtr<Shader> shader = loader.load(base + ".gs", Shader::STAGE_GEOMETRY))
            program->setGeometryShader(shader);
    if (!program->compile())
        return nullptr;
    return program;
}

bool Preloader::loadPrograms()
{
    RefPtr<ShaderLoader> loader = new ShaderLoader();
    loader->setBaseDirectory(m_data + "shaders/");
    ProgramLibrary& library = ProgramLibrary::instance();

    auto load = [&](std::string_view name, bool withGeometry) {
        RefPtr<Program> program =
            loadProgram(*loader, m_data + "shaders/" + std::string(name), std::string(name), withGeometry);
        if (!program)
            return false;
        // Stored before it is counted, so the item is already in the library when the progress
        // callback runs.
        library.add(std::string(name), program);
        advance();
        return true;
    };
    for (std::string_view name : PreloadLists::programsWithGeometry())
        if (!load(name, true))
            return false;
    for (std::string_view name : PreloadLists::programs())
        if (!load(name, false))
            return false;
    return true;
}

bool Preloader::loadTextures()
{
    RefPtr<PNGLoader> png = new PNGLoader();
    RefPtr<JPEGLoader> jpeg = new JPEGLoader();
    RefPtr<DDSLoader> dds = new DDSLoader();
    TextureLibrary& library = TextureLibrary::instance();
    // Rows are packed without padding: an RGB picture 5 pixels wide has rows of 15 bytes, which an
    // alignment of 4 would step through as 16 and so skew the picture.
    Texture::setUnpackAlignment(1);

    for (std::string_view name : PreloadLists::textures()) {
        const std::string path = m_data + "textures/" + std::string(name);
        ImageLoader* loader = ImageLoader::choose(path, {png.get(), jpeg.get(), dds.get()});
        if (!loader)
            return false;
        // Set again for every file, because one PNG loader serves the whole list and would
        // otherwise carry the setting over from the file before. It must come before load().
        png->setPremultiplyAlpha(!keepsStraightAlpha(path));
        RefPtr<Texture> texture = loader->load(path);
        if (!texture) {
            logFailure("texture", path);
            return false;
        }
        // setupImageDefaults() is avoided here, since for a 2D texture it would generate mip
        // levels over those read from the file.
        if (loader == dds.get()) {
            // Compressed pictures keep the mip levels of their file.
            TextureState state = texture->getTextureState();
            state.magFilter = LINEAR;
            state.minFilter = LINEAR_MIPMAP_LINEAR;
            state.wrapS = state.wrapT = REPEAT;
            texture->bind();
            texture->setTextureState(state);
            texture->unbind();
        } else if (texture->getType() < TEXTURE_CUBE) {
            setupImageDefaults(texture);
        }
        library.add(std::string(name), texture);
        advance();
    }

    // These run after the loop, since adjust() needs the textures in the library and the defaults
    // would otherwise overwrite the changes. Here only wrapT changes; wrapS and the filters stay
    // as they were set.
    adjust("grass-4.png", [](TextureState& s) { s.wrapT = CLAMP_TO_EDGE; });
    // Plain linear filtering takes the mip levels out of use for this texture and the next one.
    adjust("ribbon_mask.jpg", [](TextureState& s) {
        s.magFilter = s.minFilter = LINEAR;
        s.wrapT = CLAMP_TO_EDGE;
    });
    adjust("color_map5.png", [](TextureState& s) {
        s.magFilter = s.minFilter = LINEAR;
        s.wrapS = s.wrapT = CLAMP_TO_EDGE;
    });
    return true;
}

// Follows the same order as the textures: name the file in the log on failure, else store, then
// count. List names are used as file names unchanged, whereas program names get a suffix for each
// stage.
bool Preloader::loadMeshes()
{
    RefPtr<RAWMeshLoader> loader = new RAWMeshLoader();
    MeshLibrary& library = MeshLibrary::instance();
    for (std::string_view name : PreloadLists::meshes()) {
        const std::string path = m_data + "models/" + std::string(name);
        RefPtr<Mesh> mesh = loader->load(path);
        if (!mesh) {
            logFailure("mesh", path);
            return false;
        }
        library.add(std::string(name), mesh);
        advance();
    }
    return true;
}
