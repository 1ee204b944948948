#pragma once

#include <memory>

#include "command_line.h"
#include "match/game_runtime.h"

namespace app {

// The game's runtime for these options: settings in the user's config directory, sound unless
// the run is headless.
std::unique_ptr<game::GameRuntime> CreateRuntime(const ProgramOptions& options);

// The game's loop at the pace of the real clock, until the game quits.
int RunWindowed(engine::Engine& engine, const ProgramOptions& options);

}  // namespace app
