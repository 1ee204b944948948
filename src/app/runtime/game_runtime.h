#pragma once

#include <filesystem>
#include <optional>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/base/result.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/net/lan_broadcast.h"
#include "platform/net/transport.h"
#include "platform/web/web_page_service.h"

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
  // The drivers. Every service is there either way; one left out here runs on its null driver,
  // as headless runs do: no devices read, no sound heard, a window that shows nothing. The
  // renderer is the window's to attach (RenderService::SetRenderer); until then frames go to
  // the null renderer.
  std::unique_ptr<engine::InputBackend> input;
  std::unique_ptr<engine::AudioDevice> audio;
  engine::Window* window = nullptr;
  // The network; nothing gives the real one (it opens no socket until a game is hosted or
  // joined).
  std::unique_ptr<engine::net::Transport> transport;
  // Announcements on the local network; a run without them neither announces nor hears any.
  std::unique_ptr<engine::net::LanBroadcast> broadcast;
  // The browser controllers' page; the real one unless given (it serves nothing before the
  // console menu first opens its room).
  std::unique_ptr<engine::WebPageService> webPages;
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
  // What is wrong with the content folder's index and data files, each already logged; a
  // program that plays must not start unless it is empty.
  const std::vector<engine::Error>& contentErrors() const { return contentErrors_; }

 private:
  void ReportContent(const engine::Result<void>& loaded);

  std::unique_ptr<engine::Engine> engine_;
  engine::InputService* input_ = nullptr;
  engine::PreferencesService* preferences_ = nullptr;
  std::vector<engine::Error> contentErrors_;
};

}  // namespace game
