/*
 * Holds a number within a range and keeps the fill and handle anchors in step with it. Key moves,
 * pointer positions and normalized values all end in SetValue, which constrains the number, stores
 * it through SetValueWithoutNotify and then runs onValueChanged. Only horizontal anchors are
 * changed, so the layout does the actual placing.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace engine {

float Slider::Constrain(float value) const {
  // std::clamp needs low <= high, so limits given the wrong way round are put in order first.
  const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
  float constrained = std::clamp(value, low, high);
  if (wholeNumbers) constrained = std::round(constrained);
  return constrained;
}

void Slider::SetValue(float value) {
  // NaN would pass through the clamp and compare unequal to any value, so it is dropped here.
  if (std::isnan(value)) return;
  const float constrained = Constrain(value);
  if (constrained == value_) return;
  SetValueWithoutNotify(constrained);
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  if (std::isnan(value)) return;
  value_ = Constrain(value);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) { SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f)); }

float Slider::Step() const {
  if (keyStep > 0.0f) return keyStep;
  return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
}

bool Slider::OnMove(MoveDirection move) {
  if (move != MoveDirection::Left && move != MoveDirection::Right) return false;
  // Returning false leaves the move to navigation when a neighbour is named that way.
  if (Neighbour(move) || !IsInteractable()) return false;
  // Right on a RightToLeft slider gives true == false, so it steps towards minValue.
  const bool towardsMax = (move == MoveDirection::Right) == (direction == SliderDirection::LeftToRight);
  SetValue(value_ + (towardsMax ? Step() : -Step()));
  return true;
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) { SetFromPointer(event); }

// The track is the parent of the handle (or of the fill), so the value follows the handle's
// travel; a slider without either uses its own rectangle.
void Slider::SetFromPointer(const PointerEvent& event) {
  if (!IsInteractable()) return;
  const RectTransform* moving = handleRect ? handleRect.get() : fillRect.get();
  const GameObject* track = &gameObject();
  if (moving && moving->transform().parent()) track = &moving->transform().parent()->gameObject();
  const auto located = LocateElement(*track);
  if (!located || !located->canvas.onScreen) return;
  const Rect area = located->canvas.ToScreen(located->element.canvasRect);
  if (area.width <= 0.0f) return;
  // On a track at x 100, 200 wide, a pointer at 150 gives 0.25, or 0.75 from right to left.
  float fraction = (event.position.x - area.x) / area.width;
  if (direction == SliderDirection::RightToLeft) fraction = 1.0f - fraction;
  SetNormalizedValue(fraction);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool leftToRight = direction == SliderDirection::LeftToRight;
  if (RectTransform* fill = fillRect.get()) {
    // At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 from right to left.
    fill->anchorMin.x = leftToRight ? 0.0f : 1.0f - t;
    fill->anchorMax.x = leftToRight ? t : 1.0f;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin.x = handle->anchorMax.x = leftToRight ? t : 1.0f - t;
  }
}

void Slider::Awake() {
  Selectable::Awake();
  // Content fills value_ directly, so it is constrained here, without running onValueChanged.
  value_ = std::isnan(value_) ? Constrain(minValue) : Constrain(value_);
  UpdateVisuals();
}

}  // namespace engine
