#pragma once

#include "rend/Device.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Shader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

inline RefPtr<Shader> makeShader(int stage, const std::string& name, const std::string& source)
{
    RefPtr<Shader> shader = new Shader(stage);
    shader->setName(name);
    shader->setSource(source);
    return shader;
}

// A program named `name` from the given sources (an empty source leaves the stage out); not compiled.
inline RefPtr<Program> makeProgram(const std::string& name, const std::string& vertex, const std::string& fragment,
                                   const std::string& geometry = "")
{
    RefPtr<Program> program = new Program();
    program->setName(name);
    if (!vertex.empty())
        program->setVertexShader(makeShader(Shader::STAGE_VERTEX, name + ".vs", vertex));
    if (!fragment.empty())
        program->setFragmentShader(makeShader(Shader::STAGE_FRAGMENT, name + ".fs", fragment));
    if (!geometry.empty())
        program->setGeometryShader(makeShader(Shader::STAGE_GEOMETRY, name + ".gs", geometry));
    return program;
}

// A compiled program from sources, failing the test when it does not compile.
inline RefPtr<Program> compiledProgram(const std::string& name, const std::string& vertex, const std::string& fragment)
{
    LogCapture log;
    RefPtr<Program> program = makeProgram(name, vertex, fragment);
    EXPECT_TRUE(program->compile()) << name << ":\n" << log.text();
    return program;
}

// Programs are bound only by a device; low-level tests that draw with raw GL keep one
// alive for as long as they use the program. Creating it binds the device's own vertex
// array, so bind a test's array after this.
inline RefPtr<Device> bindProgram(const RefPtr<Program>& program)
{
    RefPtr<Device> device = new Device();
    device->setProgram(program);
    return device;
}

// Runs `statement` in a forked child and checks that it stopped on the assertion `expression`
// (the log line after the location is the expression, indented one level).
#define EXPECT_STOPS_WITH(statement, expression)                                          \
    do {                                                                                  \
        LogCapture stopLog;                                                               \
        EXPECT_DEATH(statement, "");                                                      \
        EXPECT_TRUE(stopLog.contains(std::string("\t") + (expression) + "\n"))            \
            << "expected the assertion \"" << (expression) << "\", log:\n" << stopLog.text(); \
    } while (0)
