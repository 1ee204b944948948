/*
 * Backs the Clock interface with std::chrono::steady_clock, in double seconds since that clock's
 * own epoch, so Now() plus a delay is a valid argument for SleepUntil.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

}  // namespace

double SteadyClock::Now() const { return std::chrono::duration<double>(Steady::now().time_since_epoch()).count(); }

void SteadyClock::SleepUntil(double seconds) {
  const auto at = Steady::time_point(std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds)));
  std::this_thread::sleep_until(at);
}

Clock& WallClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace engine
