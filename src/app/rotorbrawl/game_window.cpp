#include "game_window.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "match/game_runtime.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/sdl_window.h"

namespace app {
namespace {

constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

engine::WindowOptions WindowOptionsFor(const ProgramOptions& options) {
  engine::WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.fullscreen = options.fullscreen.value_or(false);
  if (options.screenshot) {
    window.hidden = true;
    window.resizable = false;
    window.vsync = false;
  }
  return window;
}

}  // namespace

GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Open(const ProgramOptions& options, std::string* error) {
  std::unique_ptr<GameWindow> game(new GameWindow());
  game->window_ = engine::SdlWindow::Create(WindowOptionsFor(options), error);
  if (!game->window_) return nullptr;
  game->renderer_ = engine::GlRenderer::Create(*game->window_, error);
  if (!game->renderer_) return nullptr;
  return game;
}

engine::Window& GameWindow::window() { return *window_; }

void GameWindow::Attach(game::GameRuntime& runtime) {
  engine_ = &runtime.engine();
  render_ = engine_->GetService<engine::RenderService>();
  if (render_) render_->SetRenderer(renderer_.get());
  input_ = dynamic_cast<engine::SdlInputBackend*>(&runtime.input().backend());
  if (input_) input_->SetEventListener([window = window_.get()](const SDL_Event& event) { window->HandleEvent(event); });
}

bool GameWindow::Running() const { return engine_ && !engine_->quitRequested() && !window_->CloseRequested(); }

void GameWindow::RunFrame(float seconds) {
  if (!input_) window_->PumpEvents();
  const engine::WindowSize size = window_->DrawableSize();
  if (render_) render_->SetScreenSize(size.width, size.height);
  engine_->RunFrame(seconds);
  renderer_->Present();
}

int GameWindow::RunRealTime(std::optional<int> frames) {
  using Clock = std::chrono::steady_clock;
  const int refresh = window_->CurrentMode().refreshRate;
  // Without vsync (or where the driver ignores it) frames would follow each other as fast as
  // the machine goes; a frame never starts sooner than this after the one before.
  const auto shortest = std::chrono::duration<double>(0.95 / std::max(refresh > 0 ? refresh : 60, 30));
  auto last = Clock::now();
  for (int frame = 0; Running() && (!frames || frame < *frames); ++frame) {
    const auto start = Clock::now();
    RunFrame(std::chrono::duration<float>(start - last).count());
    last = start;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(shortest));
  }
  return 0;
}

int GameWindow::RunForScreenshot(int frames, const std::filesystem::path& file) {
  for (int frame = 0; frame < frames && Running(); ++frame) RunFrame(kFixedFrameSeconds);
  return renderer_->SaveScreenshot(file.string()) ? 0 : 1;
}

}  // namespace app
