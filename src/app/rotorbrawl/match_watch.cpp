/*
 * Follows a match through the frame driver's hooks and turns it into a WatchedRun. BeforeFrame
 * notes the match's start, AfterFrame keeps its results, and Done decides from those kept values,
 * so the outcome no longer depends on the match controller being there.
 */
#include "match_watch.h"

#include <utility>

#include "frame_timing.h"
#include "game_window.h"
#include "headless_match.h"
#include "match/game_engine.h"
#include "platform/log/log.h"

namespace app {
namespace {

using game::GameEngine;

// How long a screenshot run keeps the results on screen before it takes its picture.
constexpr double kResultsShownSeconds = 3.0;

}  // namespace

MatchWatch::MatchWatch(const ProgramOptions& options, std::function<bool()> setsLength, bool endsOnResults)
    : options_(options), setsLength_(std::move(setsLength)), endsOnResults_(endsOnResults) {}

void MatchWatch::BeforeFrame() {
  GameEngine* match = GameEngine::Instance;
  // started_ is never reset, so one watch follows a single match and sets its length once.
  if (!match || started_) return;
  started_ = true;
  if (options_.timeLimit && setsLength_()) match->Timer = *options_.timeLimit;
  engine::Log::Info("The match begins");
}

void MatchWatch::AfterFrame(double realTime) {
  const GameEngine* match = GameEngine::Instance;
  if (!started_ || !match || !match->HasEnded || results_) return;
  results_ = match->results();
  endedAt_ = realTime;
}

bool MatchWatch::Done(double realTime) const {
  if (!results_) return false;
  // endedAt_ is set together with results_, so it holds a value here. A screenshot run whose
  // results came at 40.0 is done at 43.0.
  return endsOnResults_ || (options_.screenshot && realTime - *endedAt_ >= kResultsShownSeconds);
}

WatchedRun RunWatchedMatch(engine::Engine& engine, const ProgramOptions& options, GameWindow* window,
                           MatchWatch& watch) {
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

  WatchedRun run{watch.results()};
  // The match began but left no results, so EndGame must run before they are read. If no match
  // ever began, results stay empty and the status stays 0 for the caller to judge.
  if (!run.results && watch.started() && GameEngine::Instance) {
    engine::Log::Info("The run stopped before the match ended; ending it here");
    GameEngine::Instance->EndGame();
    run.results = GameEngine::Instance->results();
    run.status = kExitMatchCutShort;
  }
  // A failed screenshot overrides the cut-short status with 1.
  if (options.screenshot && window && !window->SaveScreenshot(*options.screenshot)) run.status = 1;
  return run;
}

}  // namespace app
