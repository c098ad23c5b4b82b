/*
 * Loads shader stages from a temporary directory, checks the source after includes are expanded,
 * and links the result into a program. The loader only reads and expands text, and GL sees a stage
 * when the program is compiled. A second test covers a missing stage file and a missing include,
 * which both give null and a log line.
 */
#include "io/ShaderLoader.h"
#include "rend/Program.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

class ShaderLoaderTest : public GLTest
{
protected:
    TempDir m_dir;
};

TEST_F(ShaderLoaderTest, ExpandedStagesCompileAndLink)
{
    m_dir.write("shaders/common/position.glsl", "in vec3 POSITION;\n#include <common/scale.glsl>\n");
    m_dir.write("shaders/common/scale.glsl", "const float SCALE = 0.5;\n");
    m_dir.write("shaders/test/flat.vs",
                "#version 330 core\n#include <common/position.glsl>\nvoid main() { gl_Position = vec4(POSITION * SCALE, 1.0); }\n");
    m_dir.write("shaders/test/flat.fs",
                "#version 330 core\n#include <common/scale.glsl>\nout vec4 colour;\nvoid main() { colour = vec4(SCALE); }\n");
    ShaderLoader loader;
    // The include name is appended to this string as it stands, so the closing slash is needed.
    loader.setBaseDirectory(m_dir.path() + "/shaders/");
    LogCapture log;
    const std::string vsPath = m_dir.file("shaders/test/flat.vs");
    RefPtr<Shader> vs = loader.load(vsPath, Shader::STAGE_VERTEX);
    RefPtr<Shader> fs = loader.load(m_dir.file("shaders/test/flat.fs"), Shader::STAGE_FRAGMENT);
    ASSERT_TRUE(vs && fs);
    EXPECT_EQ(vs->getName(), vsPath);
    EXPECT_EQ(vs->getStage(), Shader::STAGE_VERTEX);
    EXPECT_EQ(fs->getStage(), Shader::STAGE_FRAGMENT);
    // An include is replaced by the file's text while the line break after the directive stays.
    // The constant's own line break is thus followed by one from the directive in position.glsl
    // and one from that in flat.vs, three in a row.
    EXPECT_EQ(vs->getSource(), "#version 330 core\nin vec3 POSITION;\nconst float SCALE = 0.5;\n\n\n"
                               "void main() { gl_Position = vec4(POSITION * SCALE, 1.0); }\n");
    EXPECT_EQ(vs->getID(), 0u) << "loaded shaders are compiled on first use";

    RefPtr<Program> program = new Program();
    program->setName("test/flat");
    program->setVertexShader(vs);
    program->setFragmentShader(fs);
    EXPECT_TRUE(program->compile()) << log.text();
}

TEST_F(ShaderLoaderTest, MissingStageOrIncludeGivesNull)
{
    m_dir.write("shaders/broken.vs", "#version 330 core\n#include <absent.glsl>\n");
    ShaderLoader loader;
    loader.setBaseDirectory(m_dir.path() + "/shaders/");
    LogCapture log;
    EXPECT_FALSE(loader.load(m_dir.file("shaders/none.gs"), Shader::STAGE_GEOMETRY));
    EXPECT_FALSE(loader.load(m_dir.file("shaders/broken.vs"), Shader::STAGE_VERTEX));
    // For the broken stage the line names the include that could not be found, not the file that
    // asked for it.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Unable to open shader: " + m_dir.file("shaders/none.gs"),
                                                     "Unable to open shader include: " + m_dir.path() + "/shaders/absent.glsl"}));
}
