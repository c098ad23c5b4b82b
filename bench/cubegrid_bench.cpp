// Metaball surface cost: the field fading and 128 soft balls added per frame as the blob
// cluster of the show does it, marching cubes over the 48³ grid with its upload, and drawing
// the resulting surface. Counters: vertices and triangles of the surface and bytes mapped
// for writing per polygonize. Without a display it renders offscreen.
#include "support/BenchGL.h"

#include "effects/CubeGrid.h"
#include "effects/DrawableCubeGrid.h"
#include "math/MathUtil.h"
#include "rend/Device.h"
#include "rend/Framebuffer.h"
#include "rend/PrimitiveType.h"
#include "rend/Program.h"
#include "rend/Shader.h"
#include "rend/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kBalls = 128;
constexpr float kGridSize = 26.f;
constexpr float kBeatsPerFrame = 160.f / 60.f / 60.f;
constexpr int kWarmUpFrames = 240;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The blob cluster: balls spread over a looping path (16 beats per lap), each swinging about
// it with its own offset, their strength and radius breathing with the swing.
class BlobPattern
{
public:
    BlobPattern()
    {
        uint32_t state = 12345678u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 23) - 1.f;
        };
        for (int j = 0; j < kBalls; ++j) {
            m_swing[j] = Vec3(next(), next(), next()) * 1.2f;
            m_offset[j] = 16.f * float(j) / float(kBalls - 1) + 0.1f * math::abs(next());
        }
    }

    void frame(CubeGrid& grid, float beat) const
    {
        grid.scaleField(0.5f);
        for (int j = 0; j < kBalls; ++j) {
            const float e = beat + m_offset[j];
            const float a = e / 16.f * 2.f * math::kPi;
            const float w = math::sin(0.78f * e);
            const Vec3 p = Vec3(9.f * math::cos(a), 7.f * math::sin(2.f * a), 9.f * math::sin(a)) + m_swing[j] * w;
            const float strength = 0.4f * w + 0.6f + 0.5f;
            grid.addBall(p, strength, strength + 1.f);
        }
    }

private:
    Vec3 m_swing[kBalls];
    float m_offset[kBalls] = {};
};

// A grid that has run long enough for the fading field to settle.
RefPtr<CubeGrid> settledGrid(const BlobPattern& pattern, float& beat)
{
    RefPtr<CubeGrid> grid = new CubeGrid;
    if (!grid->create(kGridSize))
        return nullptr;
    beat = 576.f;
    for (int f = 0; f < kWarmUpFrames; ++f, beat += kBeatsPerFrame)
        pattern.frame(*grid, beat);
    return grid;
}

void reportSurface(benchmark::State& state, const CubeGrid& grid)
{
    state.counters["vertices"] = grid.getVertexCount();
    state.counters["triangles"] = grid.getTriangleCount();
    state.counters["bytes_mapped"] = double(grid.getUploadedBytes());
}

// Marching cubes and the upload alone, on a settled field.
void BM_Polygonize(benchmark::State& state)
{
    BlobPattern pattern;
    float beat = 0.f;
    RefPtr<CubeGrid> grid = settledGrid(pattern, beat);
    if (!grid) {
        state.SkipWithError("grid not created");
        return;
    }
    for (auto _ : state)
        grid->polygonize(1.f);
    reportSurface(state, *grid);
}
BENCHMARK(BM_Polygonize)->Unit(benchmark::kMillisecond);

// The field's share of a frame: fade, then 128 balls.
void BM_FadeAndBalls(benchmark::State& state)
{
    BlobPattern pattern;
    float beat = 0.f;
    RefPtr<CubeGrid> grid = settledGrid(pattern, beat);
    if (!grid) {
        state.SkipWithError("grid not created");
        return;
    }
    for (auto _ : state) {
        pattern.frame(*grid, beat);
        beat += kBeatsPerFrame;
    }
}
BENCHMARK(BM_FadeAndBalls)->Unit(benchmark::kMillisecond);

// One whole frame of the cluster on the processor: fade, balls, polygonize.
void BM_Frame(benchmark::State& state)
{
    BlobPattern pattern;
    float beat = 0.f;
    RefPtr<CubeGrid> grid = settledGrid(pattern, beat);
    if (!grid) {
        state.SkipWithError("grid not created");
        return;
    }
    for (auto _ : state) {
        pattern.frame(*grid, beat);
        grid->polygonize(1.f);
        beat += kBeatsPerFrame;
    }
    reportSurface(state, *grid);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

const char* kVertex = R"(#version 330 core
in vec3 POSITION;
in vec3 NORMAL;
uniform mat4 ModelViewProjectionMatrix;
out vec3 n;
void main()
{
    n = NORMAL;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 n;
out vec4 c;
void main() { c = vec4(normalize(n) * 0.5 + 0.5, 1.0); }
)";

// Drawing the settled surface into a 320 x 180 target, finished, as the rasteriser's share.
void BM_Draw(benchmark::State& state)
{
    BlobPattern pattern;
    float beat = 0.f;
    RefPtr<CubeGrid> grid = settledGrid(pattern, beat);
    if (!grid || !grid->polygonize(1.f)) {
        state.SkipWithError("grid not created");
        return;
    }
    RefPtr<Program> program = new Program;
    program->setName("bench/meta");
    RefPtr<Shader> vertex = new Shader(Shader::STAGE_VERTEX);
    vertex->setSource(kVertex);
    RefPtr<Shader> fragment = new Shader(Shader::STAGE_FRAGMENT);
    fragment->setSource(kFragment);
    program->setVertexShader(vertex);
    program->setFragmentShader(fragment);
    RefPtr<Texture2D> colour = new Texture2D;
    RefPtr<Texture2D> depth = new Texture2D;
    RefPtr<Framebuffer> target = new Framebuffer;
    if (!program->compile() || !colour->create(kWidth, kHeight, PF_RGBA8) ||
        !depth->create(kWidth, kHeight, PF_DEPTH24)) {
        state.SkipWithError("program or target not made");
        return;
    }
    target->addAttachment(ATTACHMENT_COLOR0, colour);
    target->addAttachment(ATTACHMENT_DEPTH, depth);
    target->setSize(kWidth, kHeight);
    if (!target->create()) {
        state.SkipWithError("target not made");
        return;
    }
    RefPtr<Device> device = new Device;
    RefPtr<DrawableCubeGrid> drawable = new DrawableCubeGrid(grid);
    const Mat4 view = Mat4::lookAt(Vec3(), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 12.f, 30.f));
    const Mat4 projection = Mat4::perspective(45.f, float(kWidth) / float(kHeight), 1.f, 100.f);
    DepthStencilState depthTest;
    depthTest.depthEnable = true;
    for (auto _ : state) {
        device->resetDevice();
        device->setFramebuffer(target);
        device->setDepthStencilState(depthTest);
        device->clear(CLEAR_COLOR | CLEAR_DEPTH);
        device->setProgram(program);
        device->setMatrix(SM_PROJECTION, projection);
        device->setMatrix(SM_MODEL_VIEW_PROJECTION, projection * view);
        drawable->onDraw(device, 0.f);
        glFinish();
    }
    device->resetDevice();
    device->setFramebuffer(nullptr);
    reportSurface(state, *grid);
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(argc, argv, "cubegrid_bench", 64, 64);
}
