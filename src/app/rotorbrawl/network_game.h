#pragma once

#include <iosfwd>

#include "command_line.h"
#include "platform/core/engine.h"

namespace app {

class GameWindow;

// A network game reached directly (--host or --join): the lobby, then the match, in the
// window or headless, on the wall clock. Once the match has ended (headless, or after a
// screenshot run has shown the results) the results table is printed, the same on every
// machine. Returns the program's exit status.
int RunNetworkGame(engine::Engine& engine, const ProgramOptions& options, GameWindow* window, std::ostream& out);

}  // namespace app
