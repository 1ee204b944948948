#include "network_game.h"

#include <optional>
#include <ostream>

#include "frame_timing.h"
#include "frontend/map_object.h"
#include "platform/core/content/data_file.h"
#include "game_window.h"
#include "headless_match.h"
#include "match/extensions.h"
#include "frontend/main_menu_engine.h"
#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "network_lobby.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "results_output.h"

namespace app {
namespace {

using game::GameEngine;

// How long a screenshot run keeps the results on screen before it takes its picture.
constexpr double kResultsShownSeconds = 3.0;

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

// Watches the match from the outside: applies the host's match length before the match's
// first frame and keeps the results once they are filled (the results screen's Continue
// leaves the map, and the match controller with it).
class MatchWatch {
 public:
  explicit MatchWatch(const ProgramOptions& options) : options_(options) {}

  void BeforeFrame() {
    GameEngine* match = GameEngine::Instance;
    if (!match || timeApplied_) return;
    const bool hosting = options_.host || (options_.online && game::BrantelNetworkManager::IsServer);
    if (hosting && options_.timeLimit) match->Timer = *options_.timeLimit;
    timeApplied_ = true;
    engine::Log::Info("The match begins");
  }
  void AfterFrame(double realTime) {
    const GameEngine* match = GameEngine::Instance;
    if (!match || !match->HasEnded || results_) return;
    results_ = match->results();
    endedAt_ = realTime;
  }
  bool Done(double realTime) const {
    if (!results_) return false;
    if (options_.headless) return true;
    return options_.screenshot && realTime - *endedAt_ >= kResultsShownSeconds;
  }
  const std::optional<ResultRows>& results() const { return results_; }
  bool started() const { return timeApplied_; }

 private:
  const ProgramOptions& options_;
  bool timeApplied_ = false;
  std::optional<ResultRows> results_;
  std::optional<double> endedAt_;
};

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

  MatchWatch watch(options);
  engine::FrameDriver driver = FrameDriverFor(options);
  driver.BeforeEachFrame([&watch] { watch.BeforeFrame(); });
  driver.AfterEachFrame([&watch, &engine] { watch.AfterFrame(engine.time().unscaledTimeAsDouble()); });
  driver.StopWhen([&watch, &engine, &options] {
    return watch.Done(engine.time().unscaledTimeAsDouble()) || engine.time().time() >= options.maxSeconds;
  });
  if (window) {
    window->Run(driver);
  } else {
    driver.Run(engine);
  }

  int status = 0;
  std::optional<ResultRows> results = watch.results();
  if (!results && GameEngine::Instance && watch.started()) {
    engine::Log::Info("The run stopped before the match ended; ending it here");
    GameEngine::Instance->EndGame();
    results = GameEngine::Instance->results();
    status = kExitMatchCutShort;
  }
  if (options.screenshot && window && !window->SaveScreenshot(*options.screenshot)) status = 1;
  if (!results) {
    engine::Log::Warning("No network match was played");
    return status == 0 ? 1 : status;
  }
  PrintNetworkResults(*results, options.json, game::BrantelNetworkManager::ThisPlayer.ID, out);
  return status;
}

}  // namespace app
