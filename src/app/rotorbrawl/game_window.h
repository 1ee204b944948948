#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "command_line.h"

namespace engine {
class Engine;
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
  // Null, with `error` set, when no window with OpenGL 3.3 can be opened.
  static std::unique_ptr<GameWindow> Open(const ProgramOptions& options, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  engine::Window& window();
  void Attach(game::GameRuntime& runtime);

  // At the pace of the real clock until the window closes, the game quits or `frames` pass.
  int RunRealTime(std::optional<int> frames);
  // `frames` frames of a fixed length (so a seeded run gives the same picture), then the last
  // one written to `file` as a PNG. Returns the program's exit status.
  int RunForScreenshot(int frames, const std::filesystem::path& file);

 private:
  GameWindow() = default;
  bool Running() const;
  void RunFrame(float seconds);

  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  engine::Engine* engine_ = nullptr;
  engine::RenderService* render_ = nullptr;
  engine::SdlInputBackend* input_ = nullptr;  // null when SDL's devices did not start: the window pumps itself
};

}  // namespace app
