/*
 * Expands a stage file's includes and wraps the text in a shader, or returns null.
 */
#include "io/ShaderLoader.h"

RefPtr<Shader> ShaderLoader::load(const std::string& path, int stage)
{
    std::string text;
    if (!m_source.load(path, text))
        return nullptr;
    RefPtr<Shader> shader = new Shader(stage);
    shader->setName(path);
    shader->setSource(text);
    return shader;
}
