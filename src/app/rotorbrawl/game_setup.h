#pragma once

#include <memory>

#include "command_line.h"
#include "app/runtime/game_runtime.h"

namespace app {

class GameWindow;

// The game's runtime for these options: settings in the user's config directory; the SDL
// devices and sound unless the run is headless; `window` for the options to change (none
// when headless).
std::unique_ptr<game::GameRuntime> CreateRuntime(const ProgramOptions& options, engine::Window* window);

// The scene that is loaded, shown in the window until it closes, the game quits or --frames
// pass; a screenshot run then writes the last frame. Returns the program's exit status.
int RunWindowed(GameWindow& window, const ProgramOptions& options);

}  // namespace app
