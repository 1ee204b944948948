#pragma once

#include <iosfwd>

#include "command_line.h"
#include "platform/core/engine.h"

namespace app {

class GameWindow;

// --one-match: the scene that is loaded (the console menu) runs, in the window or headless, on
// the wall clock, until a match started from it has ended (headless, or after a screenshot run
// has shown the results), --frames pass or --max-seconds of game time; the match's results are
// then printed. A match of its own length when --time-limit gives one. Returns the program's
// exit status.
int RunOneMatch(engine::Engine& engine, const ProgramOptions& options, GameWindow* window, std::ostream& out);

}  // namespace app
