// Time of a whole 1280×720 frame of the Arena mid-match (eight drones, shots, trails, HUDs) on
// whatever OpenGL this machine has, at each quality level, with one viewport (one player) and
// with four. On a machine without a GPU that is Mesa's software rasteriser, the slowest
// hardware the game cares about; 16.7 ms is a frame at 60 per second.
//
// BM_FrameTime: building the frame from the scene, drawing it, copying it to the window and
//               waiting for the GPU, in real time per frame; cpu_ms is the processor time of
//               a frame over all threads (the rasteriser's too), steadier than the real time
//               on a shared machine. The other counters, in processor milliseconds, break a frame down
//               by pass, from frames timed with a wait after every pass (which makes them a
//               little longer in sum): build (scene and UI into the frame, on this thread),
//               shadows, clear, opaque, sky, transparent (with particles and world-space
//               UI), resolve, bloom, composite (tone mapping), upscale (stretching a 3D view
//               drawn smaller than the window),
//               ui (screen canvases) and present (the copy to the window and the swap).
//
// With ROTORBRAWL_BENCH_SHOTS=DIR each case also leaves DIR/frame-QUALITY-VIEWPORTSvp.png.

#include <benchmark/benchmark.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "arena_match.h"
#include "gl_context.h"
#include "platform/render/quality.h"
#include "platform/render/scene/scene_frame_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ProcessMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The frame of the render service, built and drawn as a running game does.
double DrawFrame(bench::ArenaMatch& match, bench::GlContext& gl) {
  const Clock::time_point start = Clock::now();
  match.render().Render(match.engine());
  gl.renderer->Present();
  gl.renderer->WaitForGpu();
  return Milliseconds(Clock::now() - start);
}

double BuildMilliseconds(bench::ArenaMatch& match) {
  engine::RenderFrame frame;
  std::vector<const engine::Camera*> cameras;
  constexpr int kBuilds = 20;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kBuilds; ++i) {
    engine::BuildSceneFrame(match.render(), frame, cameras);
    match.ui().FillFrame(match.engine(), frame, cameras);
  }
  return Milliseconds(Clock::now() - start) / kBuilds;
}

// Frames drawn with a wait after every pass, averaged, into the benchmark's counters.
void ReportPasses(benchmark::State& state, bench::ArenaMatch& match, bench::GlContext& gl) {
  constexpr int kFrames = 10;
  std::array<double, engine::kRenderPassCount> sum{};
  double present = 0.0;
  gl.renderer->SetPassTiming(true);
  for (int i = 0; i < kFrames; ++i) {
    match.render().Render(match.engine());
    const engine::RenderStats& stats = gl.renderer->stats();
    for (int p = 0; p < engine::kRenderPassCount; ++p) sum[p] += stats.passMilliseconds[p];
    const Clock::time_point start = Clock::now();
    gl.renderer->Present();
    gl.renderer->WaitForGpu();
    present += Milliseconds(Clock::now() - start);
  }
  gl.renderer->SetPassTiming(false);
  state.counters["build"] = BuildMilliseconds(match);
  for (int p = 0; p < engine::kRenderPassCount; ++p) {
    state.counters[engine::RenderPassName(static_cast<engine::RenderPass>(p))] = sum[p] / kFrames;
  }
  state.counters["present"] = present / kFrames;
  state.counters["draw_calls"] = gl.renderer->stats().drawCalls;
}

void SaveShot(bench::GlContext& gl, engine::QualityLevel quality, int viewports) {
  const char* directory = std::getenv("ROTORBRAWL_BENCH_SHOTS");
  if (!directory) return;
  std::string name = engine::QualityLevelName(quality);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  gl.renderer->SaveScreenshot(std::string(directory) + "/frame-" + name + "-" + std::to_string(viewports) + "vp.png");
}

void BM_FrameTime(benchmark::State& state) {
  bench::GlContext& gl = bench::SharedContext(bench::ArenaMatch::kWidth, bench::ArenaMatch::kHeight);
  if (!gl.renderer) {
    state.SkipWithError(("no OpenGL 3.3 core context: " + gl.error).c_str());
    return;
  }
  const auto quality = static_cast<engine::QualityLevel>(state.range(0));
  const int viewports = static_cast<int>(state.range(1));
  bench::ArenaMatch match(viewports);
  if (!match.ok()) {
    state.SkipWithError("the Arena does not load");
    return;
  }
  gl.window->SetQualityLevel(quality);
  match.render().SetRenderer(gl.renderer.get());
  // Warm up: shaders, pictures, atlases, targets and buffers are made on the first frames.
  for (int i = 0; i < 3; ++i) DrawFrame(match, gl);
  const double cpuStart = ProcessMilliseconds();
  for (auto _ : state) state.SetIterationTime(DrawFrame(match, gl) / 1000.0);
  state.counters["cpu_ms"] = (ProcessMilliseconds() - cpuStart) / static_cast<double>(state.iterations());
  // Read back before presenting: a shown window's picture lasts until it is presented.
  match.render().Render(match.engine());
  SaveShot(gl, quality, viewports);
  gl.renderer->Present();
  ReportPasses(state, match, gl);
  state.SetLabel(engine::QualityLevelName(quality) + std::string(quality == engine::kDefaultQualityLevel ? " (default)" : ""));
}

void QualitiesAndViewports(benchmark::internal::Benchmark* b) {
  for (int q = 0; q < engine::kQualityLevelCount; ++q) {
    for (const int viewports : {1, 4}) b->Args({q, viewports});
  }
}

}  // namespace

BENCHMARK(BM_FrameTime)
    ->Apply(QualitiesAndViewports)
    ->ArgNames({"quality", "viewports"})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
