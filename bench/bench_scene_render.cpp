// CPU cost of turning a real map scene into a frame and handing it to a renderer: the Arena
// with eight drones in the middle of a match (shots, trails and impacts in the air), the HUDs
// and markers, at 1280×720 in one viewport (one player) and in four (four players).
//
// BM_SceneFrame: building the frame from the scene (ui:0) and with the UI's canvases (ui:1),
//                nothing drawn.
// BM_SceneNullRender: the render service's whole frame with the null renderer (headless cost).
// BM_SceneGlSubmit: the same into the OpenGL renderer, timed on this thread without waiting
//                   for the GPU (quality High).
// BM_SceneGlFrame: the same, waiting until the GPU is done (on a machine without a GPU this is
//                  Mesa's software rasteriser).

#include <benchmark/benchmark.h>

#include "arena_match.h"
#include "gl_context.h"
#include "platform/render/null_renderer.h"
#include "platform/render/scene/scene_frame_builder.h"

namespace {

constexpr int kWidth = bench::ArenaMatch::kWidth;
constexpr int kHeight = bench::ArenaMatch::kHeight;
using bench::ArenaMatch;

using bench::GlContext;

GlContext& SharedContext() { return bench::SharedContext(kWidth, kHeight); }

void ReportFrame(benchmark::State& state, const engine::RenderFrame& frame, size_t drones) {
  size_t particles = 0;
  for (const engine::ParticleBatch& batch : frame.particles) particles += batch.particles.size();
  state.counters["drones"] = static_cast<double>(drones);
  state.counters["meshes"] = static_cast<double>(frame.meshes.size());
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["canvases"] = static_cast<double>(frame.screenCanvases.size() + frame.worldCanvases.size());
}

void ReportRender(benchmark::State& state, const engine::RenderStats& stats) {
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["meshes_drawn"] = stats.meshesDrawn;
  state.counters["particles_drawn"] = stats.particlesDrawn;
  state.counters["ui_commands"] = stats.uiCommands;
}

void BM_SceneFrame(benchmark::State& state) {
  ArenaMatch match(static_cast<int>(state.range(0)));
  if (!match.ok()) {
    state.SkipWithError("the Arena does not load");
    return;
  }
  engine::RenderFrame frame;
  std::vector<const engine::Camera*> cameras;
  for (auto _ : state) {
    engine::BuildSceneFrame(match.render(), frame, cameras);
    if (state.range(1)) match.ui().FillFrame(match.engine(), frame, cameras);
    benchmark::DoNotOptimize(frame.meshes.data());
  }
  ReportFrame(state, frame, match.drones());
}

void BM_SceneNullRender(benchmark::State& state) {
  ArenaMatch match(static_cast<int>(state.range(0)));
  if (!match.ok()) {
    state.SkipWithError("the Arena does not load");
    return;
  }
  engine::NullRenderer renderer;
  renderer.SetScreenSize(kWidth, kHeight);
  match.render().SetRenderer(&renderer);
  for (auto _ : state) match.render().Render(match.engine());
  ReportFrame(state, match.render().frame(), match.drones());
  ReportRender(state, renderer.stats());
}

void RunGl(benchmark::State& state, bool wait) {
  GlContext& gl = SharedContext();
  if (!gl.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gl.error).c_str());
    return;
  }
  ArenaMatch match(static_cast<int>(state.range(0)));
  if (!match.ok()) {
    state.SkipWithError("the Arena does not load");
    return;
  }
  gl.window->SetQualityLevel(engine::QualityLevel::High);
  match.render().SetRenderer(gl.renderer.get());
  // Warm up: pictures, atlases, targets and buffers are made on the first frames.
  for (int i = 0; i < 3; ++i) {
    match.render().Render(match.engine());
    gl.renderer->WaitForGpu();
  }
  for (auto _ : state) {
    match.render().Render(match.engine());
    if (wait) gl.renderer->WaitForGpu();
    state.PauseTiming();
    // Keeps the driver from queueing up frames while the submit is timed.
    if (!wait) gl.renderer->WaitForGpu();
    state.ResumeTiming();
  }
  ReportFrame(state, match.render().frame(), match.drones());
  ReportRender(state, gl.renderer->stats());
}

void BM_SceneGlSubmit(benchmark::State& state) { RunGl(state, false); }
void BM_SceneGlFrame(benchmark::State& state) { RunGl(state, true); }

}  // namespace

BENCHMARK(BM_SceneFrame)->Args({1, 0})->Args({1, 1})->Args({4, 0})->Args({4, 1})->ArgNames({"viewports", "ui"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneNullRender)->Arg(1)->Arg(4)->ArgName("viewports")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneGlSubmit)->Arg(1)->Arg(4)->ArgName("viewports")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneGlFrame)->Arg(1)->Arg(4)->ArgName("viewports")->Unit(benchmark::kMillisecond)->UseRealTime();
