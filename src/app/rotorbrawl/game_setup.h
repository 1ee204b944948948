#pragma once

#include <memory>

#include "command_line.h"
#include "match/game_runtime.h"

namespace app {

class GameWindow;

// The game's runtime for these options: settings in the user's config directory; the SDL
// devices and sound unless the run is headless; `window` for the options to change (none
// when headless).
std::unique_ptr<game::GameRuntime> CreateRuntime(const ProgramOptions& options, engine::Window* window);

// The scene that is loaded, shown in the window: a screenshot run, or the game's loop at the
// pace of the real clock until the window closes or the game quits.
int RunWindowed(GameWindow& window, const ProgramOptions& options);

}  // namespace app
