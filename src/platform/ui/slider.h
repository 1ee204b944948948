#pragma once

#include "platform/core/content/events.h"
#include "platform/ui/selectable.h"

namespace engine {

struct UiComponentFields;
class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft };

// A value between `minValue` and `maxValue` (whole numbers only with `wholeNumbers`), moved by
// dragging along the slider and, while selected, by left and right where the navigation names
// no neighbour that way. `fillRect` stretches from the start to the value and `handleRect` sits
// at the value. Setting the value runs `onValueChanged` only when the value really changes.
class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  // Change per key press; 0 means 1 for whole numbers, else a tenth of the range.
  float keyStep = 0.0f;
  Event<float> onValueChanged;
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;

  float value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float fraction);
  // The value a requested one becomes: inside the range, rounded for whole numbers.
  float Constrain(float value) const;

  bool OnMove(MoveDirection direction) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

 protected:
  void Awake() override;

 private:
  friend struct UiComponentFields;
  float Step() const;
  void SetFromPointer(const PointerEvent& event);
  void UpdateVisuals();
  float value_ = 0.0f;
};

}  // namespace engine
