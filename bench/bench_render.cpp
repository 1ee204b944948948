// CPU cost of building and submitting a map-sized frame: eight drones over an arena of about
// 230 meshes, with effects and HUDs, at 1280×720 in one and in four viewports.
//
// BM_BuildFrame: filling the frame data only (what the scene does each frame).
// BM_NullRender: building plus the null renderer's culling (a headless run).
// BM_GlSubmit: building plus all GL calls, timed on this thread without waiting for the GPU.
// BM_GlFrame: the same, waiting until the GPU is done (on a machine without a GPU this is
//             Mesa's software rasteriser, so it measures that, not a laptop GPU).

#include <benchmark/benchmark.h>

#include "gl_context.h"
#include "platform/render/null_renderer.h"
#include "platform/render/test_arena.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;

using bench::GlContext;

GlContext& SharedContext() { return bench::SharedContext(kWidth, kHeight); }

void Report(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["meshes_drawn"] = stats.meshesDrawn;
  state.counters["particles_drawn"] = stats.particlesDrawn;
}

void BM_BuildFrame(benchmark::State& state) {
  engine::TestArena arena(engine::TestArenaOptions{static_cast<int>(state.range(0))});
  engine::RenderFrame frame;
  for (auto _ : state) {
    arena.Update(kStep);
    arena.Fill(frame, kWidth, kHeight, nullptr);
    benchmark::DoNotOptimize(frame.meshes.data());
  }
  state.counters["meshes"] = static_cast<double>(frame.meshes.size());
}

void BM_NullRender(benchmark::State& state) {
  engine::TestArena arena(engine::TestArenaOptions{static_cast<int>(state.range(0))});
  engine::RenderFrame frame;
  engine::NullRenderer renderer;
  for (auto _ : state) {
    arena.Update(kStep);
    arena.Fill(frame, kWidth, kHeight, nullptr);
    renderer.Render(frame);
  }
  Report(state, renderer.stats());
}

void RunGl(benchmark::State& state, bool wait) {
  GlContext& gl = SharedContext();
  if (!gl.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gl.error).c_str());
    return;
  }
  gl.window->SetQualityLevel(static_cast<engine::QualityLevel>(state.range(1)));
  engine::TestArena arena(engine::TestArenaOptions{static_cast<int>(state.range(0))});
  engine::RenderFrame frame;
  // Warm up: atlases, targets and buffers are made on the first frames.
  for (int i = 0; i < 3; ++i) {
    arena.Update(kStep);
    arena.Fill(frame, kWidth, kHeight, gl.renderer->fonts());
    gl.renderer->Render(frame);
    gl.renderer->WaitForGpu();
  }
  for (auto _ : state) {
    arena.Update(kStep);
    arena.Fill(frame, kWidth, kHeight, gl.renderer->fonts());
    gl.renderer->Render(frame);
    if (wait) gl.renderer->WaitForGpu();
    state.PauseTiming();
    // Keeps the driver from queueing up frames while the submit is timed.
    if (!wait) gl.renderer->WaitForGpu();
    state.ResumeTiming();
  }
  Report(state, gl.renderer->stats());
}

void BM_GlSubmit(benchmark::State& state) { RunGl(state, false); }
void BM_GlFrame(benchmark::State& state) { RunGl(state, true); }

}  // namespace

BENCHMARK(BM_BuildFrame)->Arg(1)->Arg(4)->ArgName("viewports");
BENCHMARK(BM_NullRender)->Arg(1)->Arg(4)->ArgName("viewports");
// Second argument: quality level 0 Low … 3 Ultra.
BENCHMARK(BM_GlSubmit)->Args({1, 2})->Args({4, 2})->Args({4, 0})->ArgNames({"viewports", "quality"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFrame)->Args({1, 2})->Args({4, 2})->Args({4, 0})->ArgNames({"viewports", "quality"})->Unit(benchmark::kMillisecond)->UseRealTime();
