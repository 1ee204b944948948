#include "platform/ui/hold_button.h"

namespace engine {

void HoldButton::Press() {
  if (held_ || !IsInteractable()) return;
  held_ = true;
  onPress.Invoke();
}

void HoldButton::Release() {
  if (!held_) return;
  held_ = false;
  onRelease.Invoke();
}

void HoldButton::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  Press();
}

void HoldButton::OnPointerUp(const PointerEvent& event) {
  Selectable::OnPointerUp(event);
  Release();
}

// From keys or pads the press has no matching release: it is a tap.
void HoldButton::OnSubmit() {
  Press();
  Release();
}

void HoldButton::OnDisable() {
  Release();
  Selectable::OnDisable();
}

}  // namespace engine
