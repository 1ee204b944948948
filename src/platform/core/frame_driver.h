#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/time.h"

namespace engine {

class Engine;

// The length of a frame wherever frames are stepped by a fixed amount.
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

enum class FrameTiming {
  // The simulation moves by the fixed step each frame, and frames follow each other as fast
  // as the machine goes; real time is the clock's. For runs that talk to no other process.
  Throughput,
  // Both clocks follow the wall clock (Time caps a long stall), and a frame never starts
  // sooner than the shortest frame after the one before. For a window, and for anything that
  // talks to another process.
  RealTime,
  // Both clocks move by the fixed step, so that a seeded run comes out the same every time
  // (a screenshot). Only for runs that talk to no one.
  Repeatable,
};

// Just under one refresh of a display of `refreshRate` Hz (60 Hz when it is not known, and
// never below 30 Hz).
double ShortestFrameSeconds(int refreshRate);

struct FrameDriverOptions {
  FrameTiming timing = FrameTiming::Throughput;
  // The simulated step of Throughput and Repeatable frames.
  float stepSeconds = kFrameSeconds;
  // RealTime only. Without vsync (or where the graphics driver ignores it) frames would
  // follow each other as fast as the machine goes.
  double shortestFrameSeconds = ShortestFrameSeconds(0);
};

// The frame loop of every program: times each frame by its FrameTiming, runs the program's
// hooks around it, and stops when a stop condition holds.
class FrameDriver {
 public:
  explicit FrameDriver(FrameDriverOptions options, Clock& clock = WallClock());

  // Stop conditions, checked before every frame; the first one that holds ends the run.
  FrameDriver& StopAfterFrames(int64_t frames);
  FrameDriver& StopWhen(std::function<bool()> condition);
  // What the program does around every frame, such as pumping window events or presenting.
  FrameDriver& BeforeEachFrame(std::function<void()> hook);
  FrameDriver& AfterEachFrame(std::function<void()> hook);
  // RealTime frames keep to the pace of a display of `refreshRate` Hz.
  FrameDriver& PaceTo(int refreshRate);

  // Runs `frame` until a stop condition holds; returns the number of frames run.
  int64_t Run(const std::function<void(FrameTimes)>& frame);
  // Runs the engine's frames; the engine asking to quit ends the run too.
  int64_t Run(Engine& engine);

  const FrameDriverOptions& options() const { return options_; }

 private:
  int64_t RunUntil(const std::function<void(FrameTimes)>& frame, const std::function<bool()>& alsoStop);
  bool StopRequested(int64_t framesRun, const std::function<bool()>& alsoStop) const;
  FrameTimes TimesOf(double realSeconds) const;

  FrameDriverOptions options_;
  Clock& clock_;
  std::optional<int64_t> frameLimit_;
  std::vector<std::function<bool()>> stopConditions_;
  std::vector<std::function<void()>> beforeFrame_;
  std::vector<std::function<void()>> afterFrame_;
};

}  // namespace engine
