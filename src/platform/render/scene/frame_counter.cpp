#include "platform/render/scene/frame_counter.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

void FrameCounter::Count(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  elapsed_ += seconds;
  ++frames_;
  if (elapsed_ < kReportSeconds) return;
  fps_ = frames_ / elapsed_;
  ms_ = elapsed_ * 1000.0 / frames_;
  elapsed_ = 0.0;
  frames_ = 0;
}

std::string FrameCounter::Text() const {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f fps  %.1f ms", fps_, ms_);
  return text;
}

void FrameCounter::AddTo(RenderFrame& frame, int width, int /*height*/) const {
  if (!visible_) return;
  constexpr float kWidth = 190.0f, kHeight = 30.0f, kMargin = 8.0f;
  ScreenCanvas canvas;
  canvas.sortOrder = std::numeric_limits<int>::max();  // over every other canvas
  // Canvas y runs up from the bottom of the screen. The counter sits in the bottom right corner,
  // the one corner a match leaves free: the clock is at the top, centred, the score and the
  // weapons in the top corners and the health bar at the bottom left.
  const Rect box{static_cast<float>(width) - kWidth - kMargin, kMargin, kWidth, kHeight};
  UiRect background;
  background.rect = box;
  background.color = Color{0.02f, 0.03f, 0.05f, 0.72f};
  background.cornerRadius = 8.0f;
  canvas.list.Add(background);
  UiText text;
  text.text = Text();
  text.rect = box;
  text.fontSize = 20.0f;
  text.align = TextAlign::Center;
  text.color = Color{0.85f, 1.0f, 0.85f, 1.0f};
  canvas.list.Add(std::move(text));
  frame.screenCanvases.push_back(std::move(canvas));
}

}  // namespace engine
