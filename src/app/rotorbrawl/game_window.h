#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "command_line.h"
#include "platform/base/result.h"

namespace engine {
class Engine;
class FrameDriver;
class InputService;
class GlRenderer;
class RenderService;
class SdlInputBackend;
class SdlWindow;
class Window;
}  // namespace engine

namespace game {
class AutoQuality;
class GameRuntime;
}

namespace app {

// The window and its renderer. Opened before the game's runtime (whose options change the
// window), then attached to it: the render service draws each frame into the window, and the
// SDL devices' event pump passes window events on to the window. The runtime must be gone
// before this object goes. It also starts the window at the saved graphics quality, lets F3
// switch the frame counter on and off, and on a new install picks the quality from the first
// seconds of play.
class GameWindow {
 public:
  // Fails when no window with OpenGL 3.3 can be opened.
  static engine::Result<std::unique_ptr<GameWindow>> Open(const ProgramOptions& options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  engine::Window& window();
  void Attach(game::GameRuntime& runtime);

  // Runs the game's frames in the window until it closes or `driver` stops: the window's
  // events go in before each frame, the picture is shown after it, at the display's pace.
  void Run(engine::FrameDriver& driver);
  // The last frame shown, as a PNG.
  bool SaveScreenshot(const std::filesystem::path& file);

 private:
  GameWindow();
  void BeginFrame();
  void EndFrame();
  void ApplySavedSettings();
  void ToggleFrameCounter();
  void MeasureQuality(double frameSeconds);

  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  engine::Engine* engine_ = nullptr;
  engine::RenderService* render_ = nullptr;
  engine::SdlInputBackend* input_ = nullptr;  // null when SDL's devices did not start: the window pumps itself
  engine::InputService* keys_ = nullptr;
  std::optional<engine::QualityLevel> givenQuality_;  // --quality
  bool measureQuality_ = true;
  std::unique_ptr<game::AutoQuality> autoQuality_;
  std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

}  // namespace app
