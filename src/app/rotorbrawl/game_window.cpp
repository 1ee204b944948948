#include "game_window.h"

#include "app/runtime/game_runtime.h"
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

engine::WindowOptions WindowOptionsFor(const ProgramOptions& options) {
  engine::WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.fullscreen = options.fullscreen.value_or(false);
  window.keepMode = options.windowSizeGiven || options.fullscreen.has_value() || options.screenshot.has_value();
  if (options.screenshot) {
    window.hidden = true;
    window.resizable = false;
    window.vsync = false;
  }
  return window;
}

}  // namespace

GameWindow::~GameWindow() = default;

engine::Result<std::unique_ptr<GameWindow>> GameWindow::Open(const ProgramOptions& options) {
  std::unique_ptr<GameWindow> game(new GameWindow());
  auto window = engine::SdlWindow::Create(WindowOptionsFor(options));
  if (!window) return window.error();
  game->window_ = std::move(*window);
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
}

void GameWindow::BeginFrame() {
  if (!input_) window_->PumpEvents();
  const engine::WindowSize size = window_->DrawableSize();
  if (render_) render_->SetScreenSize(size.width, size.height);
}

void GameWindow::Run(engine::FrameDriver& driver) {
  if (!engine_) return;
  driver.PaceTo(window_->CurrentMode().refreshRate)
      .StopWhen([this] { return window_->CloseRequested(); })
      .BeforeEachFrame([this] { BeginFrame(); })
      .AfterEachFrame([this] { renderer_->Present(); });
  driver.Run(*engine_);
}

bool GameWindow::SaveScreenshot(const std::filesystem::path& file) { return renderer_->SaveScreenshot(file.string()); }

}  // namespace app
