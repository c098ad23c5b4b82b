#pragma once

#include "ProgramFixtures.h"
#include "TextureProbe.h"

#include "rend/Device.h"
#include "rend/Texture2D.h"
#include "support/ReadBack.h"
#include "support/TestGL.h"

#include <string>

// A fresh device per test over the suite's context. Every test ends with the device
// reset and the back buffer current, so GL is back at the defaults the next device's
// cache assumes.
class DeviceTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_device = new Device;
        m_device->resetDevice();
    }
    void TearDown() override
    {
        m_device->setBackbuffer(64, 64);
        m_device->resetDevice();
        m_device = nullptr;
    }

    static GLint getInteger(GLenum parameter)
    {
        GLint value = 0;
        glGetIntegerv(parameter, &value);
        return value;
    }
    static GLint getIntegerAt(GLenum parameter, GLuint index)
    {
        GLint value = 0;
        glGetIntegeri_v(parameter, index, &value);
        return value;
    }
    static GLfloat getFloat(GLenum parameter)
    {
        GLfloat value = 0;
        glGetFloatv(parameter, &value);
        return value;
    }
    static std::array<GLint, 4> getIntegers4(GLenum parameter)
    {
        std::array<GLint, 4> value{};
        glGetIntegerv(parameter, value.data());
        return value;
    }

    uint32_t issued(DeviceCall kind) const { return m_device->getFrameCounters().issued[kind]; }
    uint32_t filtered(DeviceCall kind) const { return m_device->getFrameCounters().filtered[kind]; }

    RefPtr<Device> m_device;
};

// An RGBA target of the given format with its framebuffer, sized for the device.
inline RefPtr<Framebuffer> colourTarget(int width, int height, int format = PF_RGBA8)
{
    RefPtr<Texture2D> colour(new Texture2D);
    EXPECT_TRUE(colour->create(width, height, format));
    RefPtr<Framebuffer> fb(new Framebuffer);
    fb->addAttachment(ATTACHMENT_COLOR0, colour);
    fb->setSize(width, height);
    EXPECT_TRUE(fb->create());
    return fb;
}

// A vertex stage that covers the viewport with one triangle and needs no vertex input.
constexpr const char* kFullScreenVertex = R"(#version 330 core
void main()
{
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
