#pragma once

#include "command_line.h"
#include "platform/core/frame_driver.h"

namespace app {

// How this run's frames are timed. The choice is made here alone.
engine::FrameTiming FrameTimingFor(const ProgramOptions& options);

// A frame driver for this run: its timing, and --frames (or a screenshot's frames) as a stop
// condition.
engine::FrameDriver FrameDriverFor(const ProgramOptions& options);

}  // namespace app
