#pragma once

#include "rend/Device.h"
#include "rend/Framebuffer.h"
#include "rend/Mesh.h"
#include "rend/Program.h"
#include "rend/Texture2D.h"
#include "rend/ProgramFixtures.h"
#include "scenegraph/Drawable.h"
#include "scenegraph/Scene.h"
#include "scenegraph/StateSet.h"
#include "support/LogCapture.h"
#include "support/ReadBack.h"
#include "support/TestGL.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A fresh device and state set per test over the suite's GL context, left reset with the
// back buffer current so the next device's cache matches GL.
class SceneTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_device = new Device;
        m_device->resetDevice();
        m_stateSet = new StateSet;
        m_stateSet->setDevice(m_device);
        m_stateSet->reset();
    }
    void TearDown() override
    {
        m_stateSet = nullptr;
        m_device->setBackbuffer(64, 64);
        m_device->resetDevice();
        m_device = nullptr;
    }

    uint32_t issued(DeviceCall kind) const { return m_device->getFrameCounters().issued[kind]; }

    RefPtr<Device> m_device;
    RefPtr<StateSet> m_stateSet;
};

// Positions through the model-view-projection matrix, colour from the vertices.
inline RefPtr<Program> colourProgram(const std::string& name = "test/colour")
{
    return compiledProgram(name, R"(#version 330 core
in vec3 POSITION;
in vec4 COLOR;
uniform mat4 ModelViewProjectionMatrix;
out vec4 vColor;
void main()
{
    vColor = COLOR;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
)",
                           R"(#version 330 core
in vec4 vColor;
out vec4 c;
void main() { c = vColor; }
)");
}

// An RGBA8 colour target with a depth buffer.
inline RefPtr<Framebuffer> sceneTarget(int width, int height)
{
    RefPtr<Texture2D> colour = new Texture2D;
    EXPECT_TRUE(colour->create(width, height, PF_RGBA8));
    RefPtr<Framebuffer> fb = new Framebuffer;
    fb->addAttachment(ATTACHMENT_COLOR0, colour);
    RefPtr<Texture2D> depth = new Texture2D;
    EXPECT_TRUE(depth->create(width, height, PF_DEPTH24));
    fb->addAttachment(ATTACHMENT_DEPTH, depth);
    fb->setSize(width, height);
    EXPECT_TRUE(fb->create());
    return fb;
}

// A square of side 2 about the origin in the XY plane, facing +Z, in one colour, as one
// bin of two triangles; `extraBins` adds copies of the first triangle as further bins.
RefPtr<Mesh> squareMesh(float r, float g, float b, int extraBins = 0);

// The fixed-function state GL itself holds, in the fields the tests set. Factors and the depth
// function only count while blending or the depth test is on: GL keeps stale ones otherwise.
struct GLState
{
    bool blend = false;
    GLint blendSource = 0, blendDestination = 0;
    bool depthTest = false;
    GLint depthFunction = 0;
    bool depthWrite = false;
    bool cull = false;
    GLint cullFace = 0;
    GLint program = 0;

    static GLState read();
    // What GL should hold after the device applied these records with `program` bound.
    static GLState expected(const BlendState& blend, const DepthStencilState& depthStencil,
                            const RasterizerState& rasterizer, const Program* program);
    bool operator==(const GLState& other) const;
};
std::ostream& operator<<(std::ostream& out, const GLState& state);

// A drawable that runs a probe instead of drawing, to look at the device in the middle of a draw.
class ProbeDrawable : public Drawable
{
public:
    explicit ProbeDrawable(std::function<void(Device&)> probe) : m_probe(std::move(probe)) {}
    void onDraw(RefPtr<Device>& device, float) override { m_probe(*device); }

private:
    std::function<void(Device&)> m_probe;
};
