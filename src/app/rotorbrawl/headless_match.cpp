/*
 * Runs the loaded scene's match without a window, ends it if it is still going when the frames
 * stop, and prints its results. CutShort repeats the driver's time test to tell which limit was
 * reached.
 */
#include "headless_match.h"

#include <ostream>

#include "drones/drone_controller.h"
#include "frame_timing.h"
#include "match/game_engine.h"
#include "platform/log/log.h"
#include "results_output.h"

namespace app {
namespace {

// Ends a match that is still running when the run stops; false when it ended by itself.
bool CutShort(game::GameEngine& match, const engine::Engine& engine, const ProgramOptions& options, int64_t frames) {
  // A requested quit also returns false, so the match is not ended here and the exit status stays
  // 0.
  if (match.HasEnded || engine.quitRequested()) return false;
  if (engine.time().time() >= options.maxSeconds) {
    engine::Log::Warning("The match did not end within " + std::to_string(options.maxSeconds) + " s of game time; ending it");
  } else {
    engine::Log::Info("Stopped after " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") + "; ending the match");
  }
  match.EndGame();
  return true;
}

}  // namespace

int RunHeadlessMatch(engine::Engine& engine, const ProgramOptions& options, std::ostream& out) {
  using game::GameEngine;
  engine::FrameDriver driver = FrameDriverFor(options);
  driver.StopWhen([&engine, &options] {
    const GameEngine* match = GameEngine::Instance;
    // A missing match stops the run too; the check after the run then reports it as an error.
    return !match || match->HasEnded || engine.time().time() >= options.maxSeconds;
  });
  const int64_t frames = driver.Run(engine);
  GameEngine* match = GameEngine::Instance;
  if (!match) {
    engine::Log::Error("The map has no match controller");
    return 1;
  }
  // This must precede the printing, because EndGame may still have to close the match.
  const bool cutShort = CutShort(*match, engine, options, frames);
  PrintResults(match->results(), options.json, out);
  return cutShort ? kExitMatchCutShort : 0;
}

}  // namespace app
