#include "network_game.h"

#include <optional>
#include <ostream>

#include "frontend/map_object.h"
#include "platform/core/content/data_file.h"
#include "match/extensions.h"
#include "frontend/main_menu_engine.h"
#include "frontend/saved_data.h"
#include "net/brantel_network_manager.h"
#include "match_watch.h"
#include "network_lobby.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "results_output.h"

namespace app {
namespace {

// The host's map: the one asked for, or one drawn from the list.
std::optional<std::string> HostScene(engine::Engine& engine, const ProgramOptions& options) {
  const std::vector<game::MapObject> maps = engine::GoodEntriesLogged(game::LoadMapList(engine.assets()));
  if (maps.empty()) return std::nullopt;
  if (!options.map) return game::Extensions::Random(maps).SceneName;
  for (const game::MapObject& map : maps) {
    if (map.SceneName == *options.map || map.MapName == *options.map) return map.SceneName;
  }
  return std::nullopt;
}

// Goes online as the menu's button does: the main menu, then its online lobby.
bool OpenOnline(engine::Engine& engine, const ProgramOptions& options) {
  const auto& scenes = engine.assets().sceneList();
  if (scenes.empty() || !engine.scenes().LoadSceneNow(scenes.front().name) || !game::MainMenuEngine::Instance) {
    engine::Log::Error("Cannot go online: the main menu does not load");
    return false;
  }
  if (options.name) game::SavedData::SetPlayerName(*options.name);
  // Headless, nobody is at the controls.
  game::BrantelNetworkManager::ComputerFliesThisPlayer = options.computerPilot || options.headless;
  game::BrantelNetworkManager::ThisPlayer.drone = options.drone.value_or(game::Drone::Balanced);
  // The menu's first frame sets itself up; the button is pressed once it has.
  game::MainMenuEngine* menu = game::MainMenuEngine::Instance;
  menu->AtEndOfFrame([menu] { menu->GoOnline(); });
  return true;
}

}  // namespace

int RunNetworkGame(engine::Engine& engine, const ProgramOptions& options, GameWindow* window, std::ostream& out) {
  std::string scene;
  if (options.host) {
    const std::optional<std::string> chosen = HostScene(engine, options);
    if (!chosen) {
      engine::Log::Error(options.map ? "Unknown map \"" + *options.map + "\" (see --list-maps)" : "There is no map to play");
      return 2;
    }
    scene = *chosen;
  }
  const bool opened = options.online ? OpenOnline(engine, options) : NetworkLobby::Open(engine, options, scene);
  if (!opened) return 1;

  // In a lobby of the network the host alone says how long the match lasts.
  MatchWatch watch(
      options, [&options] { return options.host || (options.online && game::BrantelNetworkManager::IsServer); },
      options.headless);
  const WatchedRun run = RunWatchedMatch(engine, options, window, watch);
  if (!run.results) {
    engine::Log::Warning("No network match was played");
    return run.status == 0 ? 1 : run.status;
  }
  PrintNetworkResults(*run.results, options.json, game::BrantelNetworkManager::ThisPlayer.ID, out);
  return run.status;
}

}  // namespace app
