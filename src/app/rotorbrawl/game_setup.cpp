/*
 * Builds the game's runtime from the command line options and runs it in a window. CreateRuntime
 * first fills a RuntimeOptions with directories, devices and network parts, and sets the static
 * settings of the discovery and phone controller classes. It then constructs the runtime, and what
 * goes through the running engine or the saved data follows after that. RunWindowed drives the
 * window's frames and turns the outcome into an exit code.
 */
#include "game_setup.h"

#include <cstdlib>

#include "frame_timing.h"
#include "frontend/mobile_main_menu_engine.h"
#include "frontend/saved_data.h"
#include "game_window.h"
#include "net/brantel_network_discovery.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/audio/wav_recorder_device.h"
#include "platform/core/content/asset_library.h"
#include "platform/input/input_service.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/log/log.h"
#include "platform/net/socket_lan_broadcast.h"
#include "platform/render/scene/window_service.h"
#include "platform/storage/config_directory.h"
#include "remote/remote_joystick_client.h"
#include "remote/remote_joystick_server.h"
#include "remote/web_controller_link.h"

namespace app {
namespace {

// The environment variable wins over the directory compiled into the program. Set but empty, it
// counts as not set.
std::filesystem::path AssetsDirectory() {
  if (const char* fromEnvironment = std::getenv("ROTORBRAWL_ASSETS"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  return ROTORBRAWL_ASSETS_DIR;
}

// Failing to open the devices isn't fatal: the error is logged and the runtime gets a null
// backend.
std::unique_ptr<engine::InputBackend> CreateDevices() {
  auto devices = engine::SdlInputBackend::Create();
  if (!devices) {
    engine::Log::Error(devices.error().message() + "; only the window's own events are read");
    return nullptr;
  }
  return std::move(*devices);
}

// The phones' ports, and what the controller app of a phone without a person does.
void ApplyControllerOptions(const ProgramOptions& options) {
  game::RemoteJoystickServer::Port = options.remotePort;
  game::WebControllerLink::Port = options.webPort;
  game::WebControllerLink::BindAddress = options.netBind.value_or("");
  if (!options.controllerApp()) return;
  // "lan" is a keyword and not an address, so it sets this switch and is kept out of JoinAddress
  // below.
  game::RemoteJoystickClient::JoinFirstHost = options.joinsLocalNetwork();
  if (options.join && !options.joinsLocalNetwork()) game::RemoteJoystickClient::JoinAddress = options.join;
  if (!options.phoneInput) return;
  // The command line has checked the script already.
  if (auto script = game::PhoneInputScript::Parse(*options.phoneInput)) game::RemoteJoystickClient::Script = std::move(*script);
}

}  // namespace

std::unique_ptr<game::GameRuntime> CreateRuntime(const ProgramOptions& options, engine::Window* window) {
  game::RuntimeOptions runtime;
  runtime.assetsDirectory = AssetsDirectory();
  runtime.configDirectory = engine::ResolveConfigDirectory(options.configDirectory);
  // Headless runs keep the null drivers: nothing is mixed that nobody hears.
  const bool silent = options.headless || options.listMaps;
  if (!silent) runtime.audio = std::make_unique<engine::SdlAudioDevice>();
  // Comes after the sound card's line so that the recorder replaces it. It doesn't depend on
  // silent, which is how a headless run can still be recorded.
  if (options.recordAudio && !options.listMaps) {
    runtime.audio = std::make_unique<engine::WavRecorderDevice>(options.recordAudio->string());
  }
  if (!silent) runtime.input = CreateDevices();
  runtime.window = window;
  if (!options.listMaps) {
    runtime.broadcast = std::make_unique<engine::net::SocketLanBroadcast>(options.lanBroadcast, options.netBind.value_or(""));
  }
  game::BrantelNetworkDiscovery::BroadcastPortSetting = options.lanPort;
  ApplyControllerOptions(options);
  // The runtime options are moved away here, so they must be complete by now; later changes go
  // through created.
  auto created = std::make_unique<game::GameRuntime>(std::move(runtime));
  if (options.matchmaker) game::SavedData::SetMatchmakerUrl(*options.matchmaker);
  const bool phoneBuild = options.mobile || engine::SdlInputBackend::IsMobilePlatform();
  if (phoneBuild) created->engine().assets().PutSceneFirst(game::kMobileMainMenuScene);
  // The menus show it and announce it (the name phones see in their host list).
  if (options.name) game::SavedData::SetPlayerName(*options.name);
  // A headless run draws nothing, but what reads the quality (effects, post-processing
  // profiles) sees the one asked for.
  if (!window && options.quality) {
    // The service may be absent, in which case the quality request is passed over.
    if (auto* screen = created->engine().GetService<engine::WindowService>()) screen->window().SetQualityLevel(*options.quality);
  }
  // Runs that were given no input devices skip these settings as well.
  if (!silent) {
    created->input().SetMobilePlatform(phoneBuild);
    created->input().SetSystemLanguage(engine::SdlInputBackend::SystemLanguage());
  }
  return created;
}

// Returns 0 unless a screenshot was asked for and couldn't be saved, which gives 1. The picture is
// taken after Run returns, when the driver has reached its stop condition or the run has ended
// otherwise.
int RunWindowed(GameWindow& window, const ProgramOptions& options) {
  engine::FrameDriver driver = FrameDriverFor(options);
  window.Run(driver);
  if (!options.screenshot) return 0;
  return window.SaveScreenshot(*options.screenshot) ? 0 : 1;
}

}  // namespace app
