#include "support/PointsScene.h"

#include "effects/DrawableParticleSystem.h"
#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

RefPtr<Program> PointsScene::pointProgram()
{
    RefPtr<Program> program = new Program();
    program->setName("test/points");
    RefPtr<Shader> vertex = new Shader(Shader::STAGE_VERTEX);
    vertex->setSource(R"(#version 330 core
in vec3 POSITION;
in vec3 COLOR;
uniform mat4 ModelViewProjectionMatrix;
out vec3 vColor;
void main()
{
    vColor = COLOR;
    gl_PointSize = 8.0;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
)");
    RefPtr<Shader> fragment = new Shader(Shader::STAGE_FRAGMENT);
    fragment->setSource("#version 330 core\nin vec3 vColor;\nout vec4 c;\nvoid main() { c = vec4(vColor, 1.0); }\n");
    program->setVertexShader(vertex);
    program->setFragmentShader(fragment);
    LogCapture log;
    EXPECT_TRUE(program->compile()) << log.text();
    return program;
}

RefPtr<Scene> PointsScene::createScene()
{
    m_fbo = m_target;
    RefPtr<Node> root = new Group();
    RefPtr<Node> programNode = new ProgramNode(m_program, true);
    NodeConnector::insertChild(root, programNode);
    if (m_withCamera) {
        m_camera = new Camera(90.0f, 1.0f, 100.0f);
        NodeConnector::insertChildSibling(root, m_camera, true);
    }
    if (!m_points->initiate(2))
        return nullptr;
    RefPtr<Node> drawable = new DrawableParticleSystem(m_points);
    NodeConnector::insertChild(programNode, drawable);
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}
