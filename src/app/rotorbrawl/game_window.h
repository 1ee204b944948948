#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "command_line.h"

namespace engine {
class Engine;
class GlRenderer;
class RenderService;
class SdlInputBackend;
class SdlWindow;
}  // namespace engine

namespace game {
class GameRuntime;
}

namespace app {

// The window, its renderer and the device pump, hooked into the runtime's engine for as long
// as this object lives: the render service draws each frame into the window, and the SDL
// devices' event pump passes window events on to the window.
class GameWindow {
 public:
  // Null, with `error` set, when no window with OpenGL 3.3 can be opened.
  static std::unique_ptr<GameWindow> Open(game::GameRuntime& runtime, const ProgramOptions& options, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // At the pace of the real clock until the window closes, the game quits or `frames` pass.
  int RunRealTime(std::optional<int> frames);
  // `frames` frames of a fixed length (so a seeded run gives the same picture), then the last
  // one written to `file` as a PNG. Returns the program's exit status.
  int RunForScreenshot(int frames, const std::filesystem::path& file);

 private:
  GameWindow(engine::Engine& engine, engine::RenderService& render, engine::SdlInputBackend* input);
  bool Running() const;
  void RunFrame(float seconds);

  engine::Engine& engine_;
  engine::RenderService& render_;
  engine::SdlInputBackend* input_;  // null when SDL's devices did not start: the window pumps itself
  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace app
