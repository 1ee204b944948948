#pragma once

#include <filesystem>
#include <optional>
#include <memory>

#include "platform/audio/scene/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace engine {
class InputService;
class Window;
class PreferencesService;
}  // namespace engine

namespace game {

struct RuntimeOptions {
  std::filesystem::path assetsDirectory;
  // Where settings are kept; nothing keeps them in memory only.
  std::optional<std::filesystem::path> configDirectory;
  // The devices; nothing reads no devices at all.
  std::unique_ptr<engine::InputBackend> input;
  // Sound; nothing means no sound at all (the sound sources then do nothing).
  std::unique_ptr<engine::AudioSystem> audio;
  // The window the options change; nothing gives a null window (headless).
  engine::Window* window = nullptr;
};

// The engine with every service and component type the game needs, its content index read,
// and the game's static entry points (settings, bindings) connected to it. Programs add their
// window and renderer on top.
class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::InputService& input() { return *input_; }
  engine::PreferencesService& preferences() { return *preferences_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::InputService* input_ = nullptr;
  engine::PreferencesService* preferences_ = nullptr;
};

}  // namespace game
