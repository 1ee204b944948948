#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "drones/drone_controller.h"
#include "input/input_manager.h"
#include "input/multi_input.h"
#include "match/game_engine.h"
#include "app/runtime/game_runtime.h"
#include "net/brantel_network_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/ui/rect_transform.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_server.h"
#include "remote/web_controller_link.h"

namespace testsupport {

// A whole game on the real content, headless: scripted devices, settings in memory, silent
// sound. Match settings and the game's registries start from their program-start values.
class GameFixture {
 public:
  // Announcements on the local network go nowhere unless the test brings a driver for them.
  explicit GameFixture(std::unique_ptr<engine::net::LanBroadcast> broadcast = nullptr) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    ResetGameStatics();
    auto scripted = std::make_unique<engine::ScriptedInput>();
    devices = scripted.get();
    game::RuntimeOptions options;
    options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
    options.input = std::move(scripted);
    options.broadcast = std::move(broadcast);
    runtime = std::make_unique<game::GameRuntime>(std::move(options));
    engine::Random::Shared().Seed(1234);
  }
  ~GameFixture() {
    runtime.reset();
    ResetGameStatics();
  }

  static void ResetGameStatics() {
    game::GameEngine::ResetMatchSettings();
    game::DroneController::allDrones.clear();
    game::DroneController::drones.clear();
    game::GameEngine::ItemBoxes.clear();
    game::GameEngine::Briefcases.clear();
    game::GameEngine::GoldenBriefcases.clear();
    game::GameEngine::spawnQueue.clear();
    game::BrantelNetworkManager::ComputerFliesThisPlayer = false;
    game::BrantelNetworkManager::ThisPlayer = game::Player(0);
    game::BrantelNetworkManager::IsServer = false;
    // The console menu opens the controller link; tests running side by side each get a port.
    game::RemoteJoystickServer::Port = engine::net::kAnyPort;
    game::WebControllerLink::Port = 0;
    game::WebControllerLink::BindAddress = "127.0.0.1";
    game::RemoteJoystickClient::JoinFirstHost = false;
    game::RemoteJoystickClient::JoinAddress.reset();
    game::RemoteJoystickClient::Script.reset();
    game::MultiInput::Reset();
    game::InputManager::Reset();
  }

  engine::Engine& engine() { return runtime->engine(); }
  game::GameEngine& match() { return *game::GameEngine::Instance; }

  // Loads a map and runs its first frame (the match set-up).
  game::GameEngine& StartMatch(const std::string& map = "Arena") {
    if (!engine().scenes().LoadSceneNow(map) || !game::GameEngine::Instance) throw std::runtime_error("no map " + map);
    Frames(1);
    return match();
  }

  void Frames(int count, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine().RunFrame(seconds);
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds, float frame = 1.0f / 60.0f) { Frames(static_cast<int>(seconds / frame + 0.5f), frame); }

  // A key or a pad's button held for 0.05 s, then `settle` seconds for what the release started.
  void TapKey(engine::KeyCode key, float settle = 0.05f) {
    devices->PressKey(key);
    Seconds(0.05f);
    devices->ReleaseKey(key);
    Seconds(settle);
  }
  void TapButton(int pad, int button, float settle = 0.05f) {
    devices->PressButton(pad, button);
    Seconds(0.05f);
    devices->ReleaseButton(pad, button);
    Seconds(settle);
  }

  // The object of the active scene named `name` that is shown; throws where none is.
  engine::GameObject& FindShown(const std::string& name) {
    if (engine::GameObject* object = ShownObject(name)) return *object;
    throw std::runtime_error("no shown object " + name);
  }
  bool IsShown(const std::string& name) { return ShownObject(name) != nullptr; }
  // Where a shown control is on the screen; throws where it is not on it.
  engine::Rect ScreenRect(const std::string& name) {
    const auto rect = FindShown(name).GetComponent<engine::RectTransform>()->GetScreenRect();
    if (!rect) throw std::runtime_error("not on screen: " + name);
    return *rect;
  }
  engine::Vector2 ScreenMiddle(const std::string& name) {
    const engine::Rect rect = ScreenRect(name);
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
  }

  std::vector<game::DroneController*> Drones() const {
    std::vector<game::DroneController*> all;
    for (const auto& drone : game::DroneController::allDrones) {
      if (drone) all.push_back(drone.get());
    }
    return all;
  }

  engine::ScriptedInput* devices = nullptr;
  std::unique_ptr<game::GameRuntime> runtime;

 private:
  engine::GameObject* ShownObject(const std::string& name) {
    for (const auto& object : engine().scenes().activeScene()->objects()) {
      if (object->name() == name && object->activeInHierarchy()) return object.get();
    }
    return nullptr;
  }
};

}  // namespace testsupport
