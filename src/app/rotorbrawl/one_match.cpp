#include "one_match.h"

#include "match/game_engine.h"
#include "match_watch.h"
#include "platform/log/log.h"
#include "results_output.h"

namespace app {

int RunOneMatch(engine::Engine& engine, const ProgramOptions& options, GameWindow* window, std::ostream& out) {
  if (options.difficulty) game::GameEngine::aidifficulty = *options.difficulty;
  // The menus' own match: its length is always this run's to give.
  MatchWatch watch(options, [] { return true; }, !options.screenshot);
  const WatchedRun run = RunWatchedMatch(engine, options, window, watch);
  if (!run.results) {
    engine::Log::Warning("No match was started from the menu");
    return run.status == 0 ? 1 : run.status;
  }
  PrintResults(*run.results, options.json, out);
  return run.status;
}

}  // namespace app
