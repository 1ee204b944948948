// Shows the renderer on its own: a test arena with eight drones, effects and HUDs in one or
// four viewports. With --screenshot it renders a fixed number of frames and writes a PNG.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/frame_driver.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/sdl_window.h"
#include "platform/render/test_arena.h"

namespace {

// The defaults of a run without arguments; ParseOptions overwrites only what is given.
struct Options {
  std::string screenshot;
  int frames = 0;  // 0: until the window closes
  int viewports = 4;
  int width = 1280;
  int height = 720;
  engine::QualityLevel quality = engine::QualityLevel::High;
  bool fullscreen = false;
};

void PrintUsage() {
  std::puts(
      "usage: rotorbrawl-render-demo [--screenshot FILE] [--frames N] [--viewports 1|4]\n"
      "                              [--size WIDTH HEIGHT] [--quality low|medium|high|ultra] [--fullscreen]");
}

bool ParseInt(const char* text, int low, int high, int* out) {
  // strtol leaves end at the first character it did not read, so "12x" is refused. Overlong
  // numbers come back as the limits of long, which fall outside the ranges used here. An empty
  // text reads as 0, which the callers' low bounds of 1 or more refuse.
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// Compares against the engine's own level names in lower case. The argument is not lowered, so
// "high" can match but "High" cannot. The loop relies on the levels being numbered from 0 without
// gaps.
std::optional<engine::QualityLevel> ParseQuality(const std::string& name) {
  for (int i = 0; i < engine::kQualityLevelCount; ++i) {
    const auto level = static_cast<engine::QualityLevel>(i);
    std::string lower = engine::QualityLevelName(level);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name) return level;
  }
  return std::nullopt;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value matches no branch that needs one and ends in the final else,
    // which refuses the command line.
    const bool has_value = i + 1 < argc;
    if (arg == "--screenshot" && has_value) {
      o.screenshot = argv[++i];
    } else if (arg == "--frames" && has_value) {
      if (!ParseInt(argv[++i], 1, 1000000, &o.frames)) return std::nullopt;
    } else if (arg == "--viewports" && has_value) {
      if (!ParseInt(argv[++i], 1, 4, &o.viewports)) return std::nullopt;
    } else if (arg == "--size" && i + 2 < argc) {
      // The left side of || runs first, so width is read before height, and a bad width returns
      // without reading the height.
      if (!ParseInt(argv[++i], 64, 8192, &o.width) || !ParseInt(argv[++i], 64, 8192, &o.height)) return std::nullopt;
    } else if (arg == "--quality" && has_value) {
      const auto level = ParseQuality(argv[++i]);
      if (!level) return std::nullopt;
      o.quality = *level;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else {
      return std::nullopt;
    }
  }
  // Zero frames would mean running until the window closes, with no last frame to save, so a
  // screenshot without --frames gets 60.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  // Looked for before parsing, so that --help works even next to arguments that ParseOptions would
  // refuse.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
  }
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "rotorbrawl-render-demo: bad arguments\n");
    PrintUsage();
    return 2;
  }
  engine::WindowOptions window_options;
  window_options.title = "Rotorbrawl render demo";
  window_options.width = options->width;
  window_options.height = options->height;
  window_options.fullscreen = options->fullscreen;
  window_options.quality = options->quality;
  auto createdWindow = engine::SdlWindow::Create(window_options);
  if (!createdWindow) {
    engine::Log::Error(createdWindow.error().message());
    return 1;
  }
  // Declared before the renderer and so destroyed after it, since the renderer is created on this
  // window.
  const std::unique_ptr<engine::SdlWindow> window = std::move(*createdWindow);
  auto createdRenderer = engine::GlRenderer::Create(*window);
  if (!createdRenderer) {
    engine::Log::Error(createdRenderer.error().message());
    return 1;
  }
  const std::unique_ptr<engine::GlRenderer> renderer = std::move(*createdRenderer);
  // The option accepts 1 to 4, but the arena gets only 1 or 4: a request for 2 or 3 shows one
  // viewport.
  int viewports = options->viewports >= 4 ? 4 : 1;
  auto arena = std::make_unique<engine::TestArena>(engine::TestArenaOptions{viewports});
  // A screenshot repeats the same frames every time; otherwise the demo follows the wall clock.
  const bool screenshot = !options->screenshot.empty();
  engine::FrameDriver driver({.timing = screenshot ? engine::FrameTiming::Repeatable : engine::FrameTiming::RealTime});
  // Left out for zero frames, when the close request below is what ends the run.
  if (options->frames > 0) driver.StopAfterFrames(options->frames);
  // The callbacks capture window and renderer by reference; both are declared before the driver
  // and outlive it.
  driver.PaceTo(window->CurrentMode().refreshRate)
      .StopWhen([&window] { return window->CloseRequested(); })
      .BeforeEachFrame([&window] { window->PumpEvents(); })
      .AfterEachFrame([&renderer] { renderer->Present(); });
  engine::RenderFrame frame;
  int shown = 0;
  bool saved = true;
  driver.Run([&](engine::FrameTimes times) {
    arena->Update(times.simulatedSeconds);
    // Read anew for each frame, so that the arena is laid out for the current drawable size.
    const engine::WindowSize size = window->DrawableSize();
    arena->Fill(frame, size.width, size.height, renderer->fonts());
    renderer->Render(frame);
    // Counting before comparing makes the first frame number 1, so with 60 frames the save happens
    // in the 60th pass. It comes after Render and before the Present that follows each frame.
    if (++shown == options->frames && screenshot) saved = renderer->SaveScreenshot(options->screenshot);
  });
  if (!saved) return 1;
  const engine::RenderStats& stats = renderer->stats();
  std::printf("last frame: %d cameras, %d draw calls, %d meshes, %d particles, %d UI commands\n", stats.cameras,
              stats.drawCalls, stats.meshesDrawn, stats.particlesDrawn, stats.uiCommands);
  // Output to stdout may be buffered, so a failed write can show up only at the flush; either sign
  // of failure turns the exit code to 1.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
