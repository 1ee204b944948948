#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_timing.h"
#include "frontend/map_object.h"
#include "game_setup.h"
#include "game_window.h"
#include "headless_match.h"
#include "match/game_engine.h"
#include "match_setup.h"
#include "network_game.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/preferences_service.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log_text.h"
#include "platform/random/random.h"

namespace {

constexpr int kExitUsage = 2;
// Results or settings that could not be written.
constexpr int kExitOutputFailed = 1;
// The same status as a bad command line: the program was given something it cannot run.
constexpr int kExitBadContent = 2;

int Usage(const std::string& problem) {
  // The problem quotes what was typed; a control character in it must not reach the terminal.
  std::cerr << "rotorbrawl: " << engine::EscapeForLog(problem, 4096) << "\nTry \"rotorbrawl --help\".\n";
  return kExitUsage;
}

int ListMaps(engine::Engine& engine) {
  for (const game::MapObject& map : engine::GoodEntriesLogged(game::LoadMapList(engine.assets()))) {
    std::cout << map.SceneName << '\n';
  }
  return 0;
}

const game::MapObject* FindMap(const std::vector<game::MapObject>& maps, const std::string& name) {
  for (const game::MapObject& map : maps) {
    if (map.SceneName == name || map.MapName == name) return &map;
  }
  return nullptr;
}

int StartMatch(engine::Engine& engine, const app::ProgramOptions& options, app::GameWindow* window) {
  const auto maps = engine::GoodEntriesLogged(game::LoadMapList(engine.assets()));
  const game::MapObject* map = FindMap(maps, *options.map);
  if (!map) return Usage("unknown map \"" + *options.map + "\" (see --list-maps)");
  app::ApplyMatchSettings(options);
  if (!engine.scenes().LoadSceneNow(map->SceneName)) return Usage("cannot load the map \"" + map->SceneName + "\"");
  if (options.timeLimit && game::GameEngine::Instance) game::GameEngine::Instance->Timer = *options.timeLimit;
  if (options.headless) return app::RunHeadlessMatch(engine, options, std::cout);
  return app::RunWindowed(*window, options);
}

int StartScene(engine::Engine& engine, const app::ProgramOptions& options, app::GameWindow* window) {
  const auto& list = engine.assets().sceneList();
  const std::string scene = options.scene ? *options.scene : (list.empty() ? std::string() : list.front().name);
  if (scene.empty() || !engine.scenes().LoadSceneNow(scene)) return Usage("cannot start the scene \"" + scene + "\"");
  if (options.headless) {
    app::FrameDriverFor(options).Run(engine);
    return 0;
  }
  return app::RunWindowed(*window, options);
}

int Run(const std::vector<std::string>& arguments) {
  const engine::Result<app::ProgramOptions> parsed = app::ParseCommandLine(arguments);
  if (!parsed) return Usage(parsed.error().message());
  const app::ProgramOptions& options = *parsed;
  if (options.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "rotorbrawl " << ROTORBRAWL_VERSION << '\n';
    return 0;
  }
  if (options.seed) {
    engine::Random::Shared().Seed(*options.seed);
  } else {
    engine::Random::Shared().SeedFromClock();
  }
  // The window outlives the runtime, which draws into it and whose options change it.
  std::unique_ptr<app::GameWindow> window;
  if (!options.headless && !options.listMaps) {
    auto opened = app::GameWindow::Open(options);
    if (!opened) {
      std::cerr << "rotorbrawl: no window: " << opened.error().message() << '\n';
      return 1;
    }
    window = std::move(*opened);
  }
  auto runtime = app::CreateRuntime(options, window ? &window->window() : nullptr);
  if (window) window->Attach(*runtime);
  if (!runtime->contentErrors().empty()) {
    std::cerr << "rotorbrawl: the game's content is broken; see the errors above\n";
    return kExitBadContent;
  }
  engine::Engine& engine = runtime->engine();
  if (options.listMaps) return ListMaps(engine);
  const int status = options.networkRequested() ? app::RunNetworkGame(engine, options, window.get(), std::cout)
                     : options.matchRequested()   ? StartMatch(engine, options, window.get())
                                                  : StartScene(engine, options, window.get());
  // The store would save on its own when it goes; saving here lets a failure change the status.
  const bool saved = runtime->preferences().store().Flush().ok();
  return status == 0 && !saved ? kExitOutputFailed : status;
}

// Results that never reached their file (a full disk) must not look like a run that worked.
int WithOutputChecked(int status) {
  if (std::cout.flush()) return status;
  std::cerr << "rotorbrawl: cannot write to standard output\n";
  return status == 0 ? kExitOutputFailed : status;
}

}  // namespace

int main(int argc, char** argv) { return WithOutputChecked(Run(std::vector<std::string>(argv + 1, argv + argc))); }
