#pragma once

#include <iosfwd>

#include "command_line.h"
#include "platform/core/engine.h"

namespace app {

inline constexpr int kExitMatchCutShort = 3;

// Plays the map scene that is already loaded until the match ends (or `maxSeconds` of game
// time or --frames pass, which cut it short), then prints the results table. Returns the
// program's exit status.
int RunHeadlessMatch(engine::Engine& engine, const ProgramOptions& options, std::ostream& out);

}  // namespace app
