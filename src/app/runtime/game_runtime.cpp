#include "app/runtime/game_runtime.h"

#include "app/runtime/register_components.h"
#include "frontend/data_files_check.h"
#include "frontend/saved_data.h"
#include "input/multi_input.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/preferences_service.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_service.h"
#include "platform/log/log.h"
#include "platform/http/http_service.h"
#include "platform/net/broadcast_service.h"
#include "platform/net/enet_transport.h"
#include "platform/net/transport_service.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/window_service.h"
#include "platform/storage/config_directory.h"
#include "platform/ui/ui_service.h"
#include "platform/web/web_page_service.h"
#include "remote/remote_joystick_server.h"
#include "remote/web_controller_link.h"

namespace game {
namespace {

engine::Result<void> LoadInputAxes(engine::Engine& engine, engine::InputService& input) {
  auto axes = engine::LoadAxisDefinitions(engine.assets());
  if (!axes) return axes.error();
  input.SetAxes(std::move(*axes));
  return {};
}

engine::Result<void> ApplyPhysicsSettings(engine::Engine& engine, engine::PhysicsWorld& world) {
  const auto settings = engine::LoadPhysicsSettings(engine.assets());
  if (!settings) return settings.error();
  engine::ApplyPhysicsSettings(*settings, world);
  return {};
}

}  // namespace

GameRuntime::GameRuntime(RuntimeOptions options) {
  engine::EngineOptions engineOptions;
  engineOptions.assetsDirectory = options.assetsDirectory;
  engine_ = std::make_unique<engine::Engine>(engineOptions);
  engine::Engine& engine = *engine_;

  preferences_ = &engine.AddService(options.configDirectory
                                        ? std::make_unique<engine::PreferencesService>(*options.configDirectory)
                                        : std::make_unique<engine::PreferencesService>());
  input_ = &engine.AddService(std::make_unique<engine::InputService>(std::move(options.input)));
  auto& physics = engine.AddService(std::make_unique<engine::PhysicsWorld>());
  engine.AddService(std::make_unique<engine::RenderService>());
  engine.AddService(std::make_unique<engine::UiService>(engine.assets()));
  engine.AddService(options.window ? std::make_unique<engine::WindowService>(*options.window)
                                   : std::make_unique<engine::WindowService>());
  engine.AddService(engine::AudioSystem::Create(std::move(options.audio)));
  engine.AddService(std::make_unique<engine::TransportService>(
      options.transport ? std::move(options.transport) : std::make_unique<engine::net::EnetTransport>()));
  engine.AddService(std::make_unique<engine::BroadcastService>(std::move(options.broadcast)));
  engine.AddService(engine::HttpService::Real());
  engine.AddService(options.webPages ? std::move(options.webPages) : engine::WebPageService::Real());
  RegisterAllComponents(engine.components());

  // A broken file keeps its defaults so that tools and tests can go on; the game itself
  // refuses to start with any of these (contentErrors).
  ReportContent(engine.assets().LoadIndex());
  ReportContent(LoadInputAxes(engine, *input_));
  ReportContent(ApplyPhysicsSettings(engine, physics));
  for (const engine::Error& problem : ProblemsOfDataFiles(engine.assets())) ReportContent(problem);
  SavedData::SetStore(&preferences_->store());
  MultiInput::SetDevices(input_);
  // The menus read "Pause" too (the options panel closes on it); with the bindings in place
  // from the start they answer before the first match as well.
  GameEngine::ResetInputDefaults();
  // The session lives for the whole run, above every scene.
  engine::GameObject& network = engine.keptScene().CreateGameObject("NetworkManager");
  network.AddComponent<BrantelNetworkManager>();
  network.AddComponent<OnlineMatchmaking>();
  // So does the controller link: phones keep steering from the menu into a match and back.
  engine.keptScene().CreateGameObject("ControllerLink").AddComponent<RemoteJoystickServer>();
  // And the page that makes any phone's browser a controller, seated by the link above.
  engine.keptScene().CreateGameObject("BrowserControllers").AddComponent<WebControllerLink>();
}

void GameRuntime::ReportContent(const engine::Result<void>& loaded) {
  if (loaded) return;
  engine::Log::Error(loaded.error().message());
  contentErrors_.push_back(loaded.error());
}

GameRuntime::~GameRuntime() {
  // The scenes go first, while the settings and devices they use still exist.
  engine_.reset();
  MultiInput::SetDevices(nullptr);
  SavedData::SetStore(nullptr);
}

}  // namespace game
