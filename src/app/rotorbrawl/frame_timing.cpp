#include "frame_timing.h"

namespace app {

// A window runs on the wall clock, a screenshot must come out the same every time, and a
// headless run, which talks to no other process, goes as fast as the machine does. A network
// game talks to other machines, so it runs on the wall clock whatever else it does.
engine::FrameTiming FrameTimingFor(const ProgramOptions& options) {
  if (options.networkRequested()) return engine::FrameTiming::RealTime;
  if (options.screenshot) return engine::FrameTiming::Repeatable;
  if (options.headless) return engine::FrameTiming::Throughput;
  return engine::FrameTiming::RealTime;
}

engine::FrameDriver FrameDriverFor(const ProgramOptions& options) {
  engine::FrameDriver driver({.timing = FrameTimingFor(options)});
  if (options.screenshot && !options.networkRequested()) {
    driver.StopAfterFrames(options.screenshotFrames());
  } else if (options.frames) {
    driver.StopAfterFrames(*options.frames);
  }
  return driver;
}

}  // namespace app
