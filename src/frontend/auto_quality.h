#pragma once

#include <optional>
#include <vector>

#include "platform/render/quality.h"

namespace game {

// Picks the graphics quality on a new install: it watches the first seconds of play and
// steps the level down, one at a time, until frames fit in a sixtieth of a second. It never
// steps up, and it stops for good once it has settled or the player has chosen a level.
class AutoQuality {
 public:
  // Frames not counted after a start or a change of level: shaders, pictures and targets are
  // made on the first frames of each.
  static constexpr int kSettlingFrames = 45;
  // Frames whose median decides.
  static constexpr int kMeasuredFrames = 120;
  // A frame at 60 per second, with room for the jitter of a display's pace.
  static constexpr double kFrameBudgetSeconds = 1.0 / 60.0 * 1.1;

  // Measures only while `active`: a new install with no level given on the command line.
  explicit AutoQuality(bool active) : active_(active) {}

  bool active() const { return active_; }
  // The player chose a level: measuring ends.
  void Stop() { active_ = false; }

  // One frame of play took `seconds` on the wall clock at level `current`. Returns the level
  // to switch to, when the frames measured are too slow.
  std::optional<engine::QualityLevel> Observe(double seconds, engine::QualityLevel current);
  // Settled without a change: the level measured last fits (or nothing lower is left).
  bool settled() const { return settled_; }

 private:
  bool active_;
  bool settled_ = false;
  int skipped_ = 0;
  std::vector<double> samples_;
};

}  // namespace game
