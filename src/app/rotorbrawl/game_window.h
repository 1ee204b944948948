#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "command_line.h"
#include "platform/base/result.h"

namespace engine {
class Engine;
class FrameDriver;
class GlRenderer;
class RenderService;
class SdlInputBackend;
class SdlWindow;
class Window;
}  // namespace engine

namespace game {
class GameRuntime;
}

namespace app {

// The window and its renderer. Opened before the game's runtime (whose options change the
// window), then attached to it: the render service draws each frame into the window, and the
// SDL devices' event pump passes window events on to the window. The runtime must be gone
// before this object goes.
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
  GameWindow() = default;
  void BeginFrame();

  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  engine::Engine* engine_ = nullptr;
  engine::RenderService* render_ = nullptr;
  engine::SdlInputBackend* input_ = nullptr;  // null when SDL's devices did not start: the window pumps itself
};

}  // namespace app
