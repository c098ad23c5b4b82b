// Per-draw costs of the program's name tables: the lookups the device and the post
// engines make, with and without the GL call behind a setter. Without a display it
// renders offscreen.
#include "support/BenchGL.h"

#include "rend/Device.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Shader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Measures what it costs to reach a program's uniforms by name, from the bare table lookup to a
// setter with its GL call. setUp compiles one program and gives it to a device, and every
// benchmark here then works on that shared program, so none runs meaningfully before setUp has
// succeeded. tearDown drops both globals, which would otherwise live until after main returns.
RefPtr<Program> g_program;
RefPtr<Device> g_device;

const char* kVertex = R"(#version 330 core
in vec3 POSITION;
uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat3 NormalMatrix;
out vec3 v;
void main() { gl_Position = ModelViewProjectionMatrix * WorldMatrix * vec4(POSITION, 1.0); v = NormalMatrix * POSITION; }
)";

// Every uniform declared here feeds the output c, so the linker has no ground to drop one as
// inactive; blur_color, GlowColor and Exposure are looked up by the benchmarks below.
const char* kFragment = R"(#version 330 core
in vec3 v;
uniform sampler2D backbuffer_color;
uniform sampler2D blur_color;
uniform sampler2D depth_buffer;
uniform vec4 GlowColor;
uniform vec2 invViewport;
uniform float Exposure;
uniform float Saturation;
uniform float Brightness;
out vec4 c;
void main()
{
    vec2 t = v.xy * invViewport;
    c = (texture(backbuffer_color, t) + texture(blur_color, t) * GlowColor + texture(depth_buffer, t)) *
        Exposure * Saturation + Brightness;
}
)";

bool setUp()
{
    g_program = new Program();
    g_program->setName("bench/composite");
    RefPtr<Shader> vertex = new Shader(Shader::STAGE_VERTEX);
    vertex->setSource(kVertex);
    RefPtr<Shader> fragment = new Shader(Shader::STAGE_FRAGMENT);
    fragment->setSource(kFragment);
    g_program->setVertexShader(vertex);
    g_program->setFragmentShader(fragment);
    if (!g_program->compile())
        return false;
    // glUniform calls write to the program in use, so the program is put on a device before a
    // setter is timed. A failed compile returns earlier and leaves g_device null.
    g_device = new Device();
    g_device->setProgram(g_program);
    return true;
}

void tearDown()
{
    g_device = nullptr;
    g_program = nullptr;
}

// A present name and an absent one, as literals: no string is built per lookup.
void BM_HaveUniform(benchmark::State& state)
{
    // Arg 1 picks a uniform the fragment stage declares, arg 0 a name found in neither stage, so
    // hit and miss are timed apart.
    const char* name = state.range(0) ? "Exposure" : "NotDeclared";
    for (auto _ : state)
        benchmark::DoNotOptimize(g_program->haveUniform(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HaveUniform)->Arg(1)->Arg(0);

void BM_GetSamplerUnit(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_program->getSampler("blur_color").unit);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSamplerUnit);

// Lookup, glUniform4f and the error check that follows it.
void BM_SetUniform4f(benchmark::State& state)
{
    float x = 0.0f;
    for (auto _ : state) {
        g_program->setUniform4f("GlowColor", x, 0.5f, 0.25f, 1.0f);
        x += 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetUniform4f);

void BM_SetUniformMatrix4fv(benchmark::State& state)
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state) {
        g_program->setUniformMatrix4fv("WorldMatrix", m);
        // One element of the starting identity moves per pass, so successive calls do not carry
        // the same matrix.
        m[3] += 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetUniformMatrix4fv);

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(argc, argv, "program_lookup_bench", 16, 16, setUp, tearDown);
}
