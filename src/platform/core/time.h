#pragma once

#include <cstdint>

namespace engine {

// What one frame advances the two clocks by. They differ whenever the simulation is not
// paced by the wall clock: a throughput run steps the simulation by a fixed amount however
// long the frame really took.
struct FrameTimes {
  float simulatedSeconds = 0.0f;
  float realSeconds = 0.0f;
};

// The clocks of the frame loop. Game time is scaled by `timeScale` (at 0 it stands still, and
// with it game-time continuations and physics steps); real time always runs.
class Time {
 public:
  // Seconds of the current frame in game time; inside a physics step, the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game time since start; inside a physics step, the time of that step.
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0.0f ? seconds : fixedDeltaTime_; }
  // A long stall (a breakpoint, a slow load) is not replayed as one huge game step.
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

  // The frame loop's side.
  void BeginFrame(FrameTimes frame);
  bool HasPendingFixedStep() const { return fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; }
  void BeginFixedStep() { inFixedStep_ = true; }
  void EndFixedStep() {
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = false;
  }

 private:
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double unscaledTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
