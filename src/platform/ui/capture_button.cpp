/*
 * Waits for one key or pad button after being pressed. StartCapture notes the frame and time, and
 * Update polls the input until a press, Escape or the timeout ends the wait. The waiting flag is
 * cleared before the closing event runs, so a handler can start a new capture.
 */
#include "platform/ui/capture_button.h"

#include "platform/core/engine.h"
#include "platform/input/input_service.h"

namespace engine {

void CaptureButton::OnSubmit() {
  if (!capturing_ && IsInteractable()) StartCapture();
}

void CaptureButton::OnPointerClick(const PointerEvent& /*event*/) {
  if (!capturing_ && IsInteractable()) StartCapture();
}

void CaptureButton::StartCapture() {
  const auto* input = engine().GetService<InputService>();
  if (!input || capturing_) return;
  capturing_ = true;
  // The press that started the wait is not the answer, even when it is still going down.
  startFrame_ = input->frame();
  startTime_ = time().unscaledTimeAsDouble();
  onCaptureStarted.Invoke();
}

void CaptureButton::CancelCapture() {
  // Makes repeated calls harmless: deselecting and then disabling reports one cancellation.
  if (!capturing_) return;
  capturing_ = false;
  onCaptureCancelled.Invoke();
}

void CaptureButton::OnDeselect() {
  CancelCapture();
  Selectable::OnDeselect();
}

void CaptureButton::OnDisable() {
  CancelCapture();
  Selectable::OnDisable();
}

bool CaptureButton::PressedSinceStart(const InputService& input, KeyCode key) const {
  // With a start in frame 100, a press in frame 100 is ignored and one in frame 101 counts.
  return input.GetKeyDown(key) && input.KeyPressFrame(key) > startFrame_;
}

void CaptureButton::Finish() { capturing_ = false; }

void CaptureButton::Update() {
  Selectable::Update();
  if (!capturing_) return;
  const auto* input = engine().GetService<InputService>();
  if (!input) return;
  if (time().unscaledTimeAsDouble() - startTime_ > timeout) {
    CancelCapture();
    return;
  }
  // Tested before the key loop, which would otherwise report Escape as a key.
  if (PressedSinceStart(*input, KeyCode::Escape) && !(captureKeys && escapeIsKey)) {
    CancelCapture();
    return;
  }
  if (captureKeys) {
    // Codes from Mouse0 up are not reported; of two keys pressed together, the lower code wins.
    for (int code = 1; code < static_cast<int>(KeyCode::Mouse0); ++code) {
      if (!PressedSinceStart(*input, static_cast<KeyCode>(code))) continue;
      Finish();
      onKeyCaptured.Invoke(code);
      return;
    }
  }
  if (capturePadButtons) {
    // Pads count from 1 and buttons from 0. The event does not say which pad was used.
    for (int pad = 1; pad <= kMaxGamepads; ++pad) {
      for (int button = 0; button < kMaxGamepadButtons; ++button) {
        if (!input->GetGamepadButtonDown(pad, button) || input->GamepadButtonPressFrame(pad, button) <= startFrame_) continue;
        Finish();
        onPadButtonCaptured.Invoke(button);
        return;
      }
    }
  }
}

}  // namespace engine
