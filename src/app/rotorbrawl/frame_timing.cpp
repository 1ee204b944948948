#include "frame_timing.h"

namespace app {

// A window runs on the wall clock, a screenshot or a recording of the sound must come out the
// same every time (and the sound as long as the frames say), and a
// headless run, which talks to no other process, goes as fast as the machine does. A run that
// talks to other machines (a network game, phones and the game they steer) runs on the wall
// clock whatever else it does.
engine::FrameTiming FrameTimingFor(const ProgramOptions& options) {
  if (options.talksToOthers()) return engine::FrameTiming::RealTime;
  if (options.screenshot || options.recordAudio) return engine::FrameTiming::Repeatable;
  if (options.headless) return engine::FrameTiming::Throughput;
  return engine::FrameTiming::RealTime;
}

engine::FrameDriver FrameDriverFor(const ProgramOptions& options) {
  engine::FrameDriver driver({.timing = FrameTimingFor(options)});
  if (options.screenshot && !options.networkRequested() && !options.oneMatch) {
    driver.StopAfterFrames(options.screenshotFrames());
  } else if (options.frames) {
    driver.StopAfterFrames(*options.frames);
  }
  return driver;
}

}  // namespace app
