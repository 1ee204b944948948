/*
 * Opens the window and its GL renderer, joins them to a runtime and carries each frame from input
 * to screen. Attach fills the engine, render service and input pointers that the per-frame methods
 * read, so it belongs between Open and Run; Run returns at once without an engine. In Run, the
 * driver calls BeginFrame before a frame and EndFrame after it, and EndFrame hands the time
 * between frames to the quality measurement.
 */
#include "game_window.h"

#include "app/runtime/game_runtime.h"
#include "frontend/auto_quality.h"
#include "frontend/post_processing_quality.h"
#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/frame_driver.h"
#include "platform/input/input_service.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/sdl_window.h"

namespace app {
namespace {

// F3, as in many games: F1 and F2 are often taken by the desktop.
constexpr auto kFrameCounterKey = static_cast<engine::KeyCode>(static_cast<int32_t>(engine::KeyCode::F1) + 2);

engine::WindowOptions WindowOptionsFor(const ProgramOptions& options) {
  engine::WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.fullscreen = options.fullscreen.value_or(false);
  // Presence is what counts for fullscreen, not its value: an explicit false is as much a choice
  // as true and sets keepMode too.
  window.keepMode = options.windowSizeGiven || options.fullscreen.has_value() || options.screenshot.has_value();
  if (options.quality) window.quality = *options.quality;
  window.keepQuality = options.quality.has_value();
  if (options.screenshot) {
    window.hidden = true;
    window.resizable = false;
    window.vsync = false;
  }
  return window;
}

}  // namespace

GameWindow::GameWindow() = default;
GameWindow::~GameWindow() = default;

engine::Result<std::unique_ptr<GameWindow>> GameWindow::Open(const ProgramOptions& options) {
  // The constructor is private, so std::make_unique cannot reach it. If a later step fails, this
  // pointer frees the half-built object on return.
  std::unique_ptr<GameWindow> game(new GameWindow());
  game->givenQuality_ = options.quality;
  // A screenshot's frames are too few and too early to say anything about the machine.
  game->measureQuality_ = !options.quality && !options.screenshot;
  auto window = engine::SdlWindow::Create(WindowOptionsFor(options));
  if (!window) return window.error();
  game->window_ = std::move(*window);
  // The renderer is built on the window. The class declares window_ before renderer_, so the
  // renderer is destroyed first.
  auto renderer = engine::GlRenderer::Create(*game->window_);
  if (!renderer) return renderer.error();
  game->renderer_ = std::move(*renderer);
  return game;
}

engine::Window& GameWindow::window() { return *window_; }

void GameWindow::Attach(game::GameRuntime& runtime) {
  engine_ = &runtime.engine();
  render_ = engine_->GetService<engine::RenderService>();
  if (render_) render_->SetRenderer(renderer_.get());
  input_ = dynamic_cast<engine::SdlInputBackend*>(&runtime.input().backend());
  if (input_) input_->SetEventListener(window_->EventHandler());
  keys_ = &runtime.input();
  ApplySavedSettings();
}

void GameWindow::ApplySavedSettings() {
  const std::optional<int> saved = game::SavedData::GraphicsQuality();
  if (!givenQuality_ && saved) window_->SetQualityLevel(engine::QualityLevelFromIndex(*saved));
  // True only without --quality, a screenshot run or a saved level. This needs the value read
  // before anything saves a level.
  autoQuality_ = std::make_unique<game::AutoQuality>(measureQuality_ && !saved);
  if (render_) render_->frameCounter().SetVisible(game::SavedData::ShowFrameCounter());
}

void GameWindow::ToggleFrameCounter() {
  if (!render_) return;
  engine::FrameCounter& counter = render_->frameCounter();
  counter.SetVisible(!counter.visible());
  game::SavedData::SetShowFrameCounter(counter.visible());
}

void GameWindow::MeasureQuality(double frameSeconds) {
  // The pointer is null until Attach has applied the saved settings.
  if (!autoQuality_ || !autoQuality_->active()) return;
  // The player chose a level in the options: that choice stands.
  if (game::SavedData::GraphicsQuality()) {
    autoQuality_->Stop();
    return;
  }
  const game::GameEngine* match = game::GameEngine::Instance;
  if (!match || match->IsPaused || match->HasEnded) return;  // only play counts
  const engine::QualityLevel current = window_->qualityLevel();
  // A step down changes the window for this run but saves nothing here; only a settled level is
  // saved. A run that stops while still measuring therefore leaves no level behind, and the next
  // start measures again.
  if (const auto lower = autoQuality_->Observe(frameSeconds, current)) {
    engine::Log::Info(std::string("Frames take longer than a sixtieth of a second at ") + engine::QualityLevelName(current) +
                      " quality; trying " + engine::QualityLevelName(*lower));
    window_->SetQualityLevel(*lower);
    game::PostProcessingQuality::UpdateAll();
  } else if (autoQuality_->settled()) {
    engine::Log::Info(std::string("Graphics quality settled at ") + engine::QualityLevelName(current));
    game::SavedData::SetGraphicsQuality(static_cast<int>(current));
  }
}

void GameWindow::BeginFrame() {
  // With an SDL backend the window gets its events through the handler set in Attach, so it is
  // pumped here only when there is none.
  if (!input_) window_->PumpEvents();
  if (keys_ && keys_->GetKeyDown(kFrameCounterKey)) ToggleFrameCounter();
  // Asked anew each frame, so a resized window gets the right picture size without a separate
  // notification.
  const engine::WindowSize size = window_->DrawableSize();
  if (render_) render_->SetScreenSize(size.width, size.height);
}

void GameWindow::Run(engine::FrameDriver& driver) {
  if (!engine_) return;
  driver.PaceTo(window_->CurrentMode().refreshRate)
      .StopWhen([this] { return window_->CloseRequested(); })
      .BeforeEachFrame([this] { BeginFrame(); })
      .AfterEachFrame([this] { EndFrame(); });
  driver.Run(*engine_);
}

void GameWindow::EndFrame() {
  renderer_->Present();
  const auto now = std::chrono::steady_clock::now();
  // The clock is read after Present, so the time includes showing the picture. Readings of 10.000
  // and 10.020 give 0.020 s, longer than a sixtieth (about 0.0167). The first frame has no earlier
  // reading and is not measured.
  if (lastFrame_) MeasureQuality(std::chrono::duration<double>(now - *lastFrame_).count());
  lastFrame_ = now;
}

bool GameWindow::SaveScreenshot(const std::filesystem::path& file) { return renderer_->SaveScreenshot(file.string()); }

}  // namespace app
