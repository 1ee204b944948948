#pragma once

#include <functional>
#include <optional>

#include "command_line.h"
#include "platform/core/engine.h"
#include "results_output.h"

namespace app {

class GameWindow;

// Watches, from outside the game, the match that the menus or a lobby start: gives it its
// length before its first frame and keeps its results once they are filled (the results
// screen's Continue leaves the map, and the match controller with it).
class MatchWatch {
 public:
  // `setsLength`: whether this machine gives the match the length --time-limit asks for,
  // asked when the match begins. `endsOnResults`: whether the run ends as soon as the results
  // are in; otherwise only a screenshot run ends on them, once they have been shown.
  MatchWatch(const ProgramOptions& options, std::function<bool()> setsLength, bool endsOnResults);

  void BeforeFrame();
  void AfterFrame(double realTime);
  bool Done(double realTime) const;
  bool started() const { return started_; }
  const std::optional<ResultRows>& results() const { return results_; }

 private:
  const ProgramOptions& options_;
  std::function<bool()> setsLength_;
  bool endsOnResults_;
  bool started_ = false;
  std::optional<ResultRows> results_;
  std::optional<double> endedAt_;
};

struct WatchedRun {
  std::optional<ResultRows> results;
  int status = 0;
};

// Runs frames, in the window or headless, until the watch is done, --frames pass or
// --max-seconds of game time; a match still going then is ended so that it has results, and
// the run's status says it was cut short. Takes the screenshot a screenshot run asks for.
WatchedRun RunWatchedMatch(engine::Engine& engine, const ProgramOptions& options, GameWindow* window,
                           MatchWatch& watch);

}  // namespace app
