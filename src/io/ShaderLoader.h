#pragma once

#include "io/Loader.h"
#include "formats/ShaderSource.h"
#include "core/RefPtr.h"
#include "rend/Shader.h"

#include <string>

// GLSL stage files with their "#include <name>" directives expanded against one base
// directory. The shader comes back uncompiled, named after its path.
class ShaderLoader : public Loader
{
public:
    ShaderLoader() : Loader("glsl:GLSL:vs:VS:fs:FS:gs:GS") {}

    // Prefixed unchanged to every include name, so it ends in a slash.
    void setBaseDirectory(const std::string& directory) { m_source.setBaseDirectory(directory); }
    const std::string& getBaseDirectory() const { return m_source.getBaseDirectory(); }

    // The path is used as given; the stage is a Shader::Stage.
    [[nodiscard]] RefPtr<Shader> load(const std::string& path, int stage);

private:
    ShaderSource m_source;
};
