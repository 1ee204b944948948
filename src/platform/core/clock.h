#pragma once

namespace engine {

// The wall clock as the frame driver sees it, so that tests can put a manual one in its place.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since a moment fixed for the clock's life.
  virtual double Now() const = 0;
  // Returns once Now() has reached `seconds`; at once if it already has.
  virtual void SleepUntil(double seconds) = 0;
};

// The machine's monotonic clock; sleeping blocks the thread.
class SteadyClock final : public Clock {
 public:
  double Now() const override;
  void SleepUntil(double seconds) override;
};

// Moves only when told to: by Advance, or by SleepUntil, which jumps to the time asked for
// instead of waiting.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void SleepUntil(double seconds) override {
    if (seconds > now_) now_ = seconds;
  }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

// The program's one steady clock.
Clock& WallClock();

}  // namespace engine
