/*
 * Clicks and submits both end in SetIsOn, which stores the value and refreshes the mark before the
 * listeners run, so a listener that reads isOn() sees the new state.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.get()) mark->SetEnabled(isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent& /*event*/) { OnSubmit(); }

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

}  // namespace engine
