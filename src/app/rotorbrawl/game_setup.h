#pragma once

#include <memory>

#include "command_line.h"
#include "platform/core/engine.h"

namespace app {

// Builds the engine with every platform service and every component type the content uses.
std::unique_ptr<engine::Engine> CreateEngine(const ProgramOptions& options);

// The game's loop at the pace of the real clock, until the game quits.
int RunWindowed(engine::Engine& engine, const ProgramOptions& options);

}  // namespace app
