/*
 * Skips the settling frames, gathers a batch of frame times and compares its median with the
 * budget; each step down empties the batch and begins again.
 */
#include "frontend/auto_quality.h"

#include <algorithm>

namespace game {

std::optional<engine::QualityLevel> AutoQuality::Observe(double seconds, engine::QualityLevel current) {
  if (!active_) return std::nullopt;
  if (skipped_ < kSettlingFrames) {
    ++skipped_;
    return std::nullopt;
  }
  samples_.push_back(seconds);
  if (static_cast<int>(samples_.size()) < kMeasuredFrames) return std::nullopt;
  const auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
  // With 120 samples this puts the 61st smallest at index 60, so a few long frames cannot force a
  // step down.
  std::nth_element(samples_.begin(), middle, samples_.end());
  const double median = *middle;
  samples_.clear();
  skipped_ = 0;
  if (median <= kFrameBudgetSeconds || current == engine::QualityLevel::Low) {
    active_ = false;
    settled_ = true;
    return std::nullopt;
  }
  return static_cast<engine::QualityLevel>(static_cast<int>(current) - 1);
}

}  // namespace game
