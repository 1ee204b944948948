#pragma once

#include <string>

#include "platform/render/render_frame.h"

namespace engine {

// Frames per second and milliseconds per frame over the last half second, shown in the bottom
// right corner of the screen when switched on, so a player can see what the settings cost.
class FrameCounter {
 public:
  static constexpr double kReportSeconds = 0.5;

  bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // One frame took `seconds` on the wall clock.
  void Count(double seconds);
  double framesPerSecond() const { return fps_; }
  double millisecondsPerFrame() const { return ms_; }
  // What the counter shows, e.g. "60 fps  16.7 ms".
  std::string Text() const;

  // Adds the counter over the whole screen of `width` × `height` pixels, when visible.
  void AddTo(RenderFrame& frame, int width, int height) const;

 private:
  bool visible_ = false;
  double elapsed_ = 0.0;
  int frames_ = 0;
  double fps_ = 0.0;
  double ms_ = 0.0;
};

}  // namespace engine
