/*
 * Runs a frame callback in a loop, handing it simulated and real durations chosen by the timing
 * mode. RunUntil checks the stop conditions, measures from one frame start to the next, then calls
 * the before hooks, the frame and the after hooks. Both Run overloads go through it.
 */
#include "platform/core/frame_driver.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

// The clamp also covers unknown rates: 0 becomes 60 and gives about 15.8 ms, while 24 becomes 30
// and gives about 31.7 ms.
double ShortestFrameSeconds(int refreshRate) { return 0.95 / std::max(refreshRate > 0 ? refreshRate : 60, 30); }

FrameDriver::FrameDriver(FrameDriverOptions options, Clock& clock) : options_(options), clock_(clock) {}

FrameDriver& FrameDriver::StopAfterFrames(int64_t frames) {
  // Repeated limits keep the smallest: 100 and then 50 stops after 50 frames.
  frameLimit_ = frameLimit_ ? std::min(*frameLimit_, frames) : frames;
  return *this;
}

FrameDriver& FrameDriver::StopWhen(std::function<bool()> condition) {
  stopConditions_.push_back(std::move(condition));
  return *this;
}

FrameDriver& FrameDriver::BeforeEachFrame(std::function<void()> hook) {
  beforeFrame_.push_back(std::move(hook));
  return *this;
}

FrameDriver& FrameDriver::AfterEachFrame(std::function<void()> hook) {
  afterFrame_.push_back(std::move(hook));
  return *this;
}

FrameDriver& FrameDriver::PaceTo(int refreshRate) {
  options_.shortestFrameSeconds = ShortestFrameSeconds(refreshRate);
  return *this;
}

// Checking ends at the first condition that holds, so later ones are not called.
bool FrameDriver::StopRequested(int64_t framesRun, const std::function<bool()>& alsoStop) const {
  if (frameLimit_ && framesRun >= *frameLimit_) return true;
  if (alsoStop && alsoStop()) return true;
  return std::any_of(stopConditions_.begin(), stopConditions_.end(), [](const auto& condition) { return condition(); });
}

FrameTimes FrameDriver::TimesOf(double realSeconds) const {
  const auto real = static_cast<float>(realSeconds);
  switch (options_.timing) {
    case FrameTiming::RealTime: return {real, real};
    case FrameTiming::Repeatable: return {options_.stepSeconds, options_.stepSeconds};
    case FrameTiming::Throughput: break;
  }
  return {options_.stepSeconds, real};
}

int64_t FrameDriver::Run(const std::function<void(FrameTimes)>& frame) { return RunUntil(frame, {}); }

int64_t FrameDriver::Run(Engine& engine) {
  return RunUntil([&engine](FrameTimes times) { engine.RunFrame(times); }, [&engine] { return engine.quitRequested(); });
}

int64_t FrameDriver::RunUntil(const std::function<void(FrameTimes)>& frame, const std::function<bool()>& alsoStop) {
  // Read just before the loop, so the first frame's measured time is close to zero.
  double previousStart = clock_.Now();
  int64_t frames = 0;
  while (!StopRequested(frames, alsoStop)) {
    const double start = clock_.Now();
    const FrameTimes times = TimesOf(start - previousStart);
    previousStart = start;
    for (const auto& hook : beforeFrame_) hook();
    frame(times);
    for (const auto& hook : afterFrame_) hook();
    ++frames;
    // The wait counts from the frame's start: at 60 Hz, 10 ms of work leaves about 5.8 ms to
    // sleep.
    if (options_.timing == FrameTiming::RealTime) clock_.SleepUntil(start + options_.shortestFrameSeconds);
  }
  return frames;
}

}  // namespace engine
