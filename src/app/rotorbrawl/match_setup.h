#pragma once

#include "command_line.h"

namespace app {

// Writes the match settings a menu would write for these options.
void ApplyMatchSettings(const ProgramOptions& options);

}  // namespace app
