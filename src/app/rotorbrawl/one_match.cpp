#include "one_match.h"

#include <optional>

#include "frame_timing.h"
#include "game_window.h"
#include "headless_match.h"
#include "match/game_engine.h"
#include "platform/log/log.h"
#include "results_output.h"

namespace app {
namespace {

using game::GameEngine;

// How long a screenshot run keeps the results on screen before it takes its picture.
constexpr double kResultsShownSeconds = 3.0;

// The first match that the menus start, seen from outside: its length set before its first
// frame, its results kept once they are filled (the results screen's Continue leaves the map,
// and the match controller with it).
class FirstMatch {
 public:
  explicit FirstMatch(const ProgramOptions& options) : options_(options) {}

  void BeforeFrame() {
    GameEngine* match = GameEngine::Instance;
    if (!match || started_) return;
    started_ = true;
    if (options_.timeLimit) match->Timer = *options_.timeLimit;
    engine::Log::Info("The match begins");
  }
  void AfterFrame(double realTime) {
    const GameEngine* match = GameEngine::Instance;
    if (!started_ || !match || !match->HasEnded || results_) return;
    results_ = match->results();
    endedAt_ = realTime;
  }
  bool Done(double realTime) const {
    if (!results_) return false;
    return !options_.screenshot || realTime - *endedAt_ >= kResultsShownSeconds;
  }
  bool started() const { return started_; }
  const std::optional<ResultRows>& results() const { return results_; }

 private:
  const ProgramOptions& options_;
  bool started_ = false;
  std::optional<ResultRows> results_;
  std::optional<double> endedAt_;
};

}  // namespace

int RunOneMatch(engine::Engine& engine, const ProgramOptions& options, GameWindow* window, std::ostream& out) {
  if (options.difficulty) GameEngine::aidifficulty = *options.difficulty;
  FirstMatch match(options);
  engine::FrameDriver driver = FrameDriverFor(options);
  driver.BeforeEachFrame([&match] { match.BeforeFrame(); });
  driver.AfterEachFrame([&match, &engine] { match.AfterFrame(engine.time().unscaledTimeAsDouble()); });
  driver.StopWhen([&match, &engine, &options] {
    return match.Done(engine.time().unscaledTimeAsDouble()) || engine.time().time() >= options.maxSeconds;
  });
  if (window) {
    window->Run(driver);
  } else {
    driver.Run(engine);
  }

  int status = 0;
  std::optional<ResultRows> results = match.results();
  if (!results && match.started() && GameEngine::Instance) {
    engine::Log::Info("The run stopped before the match ended; ending it here");
    GameEngine::Instance->EndGame();
    results = GameEngine::Instance->results();
    status = kExitMatchCutShort;
  }
  if (options.screenshot && window && !window->SaveScreenshot(*options.screenshot)) status = 1;
  if (!results) {
    engine::Log::Warning("No match was started from the menu");
    return status == 0 ? 1 : status;
  }
  PrintResults(*results, options.json, out);
  return status;
}

}  // namespace app
