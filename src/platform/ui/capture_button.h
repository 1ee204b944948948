#pragma once

#include <cstdint>

#include "platform/core/content/events.h"
#include "platform/input/key_code.h"
#include "platform/ui/selectable.h"

namespace engine {

class InputService;

// A button that, once pressed, waits for the next key or pad button and reports it: the cell
// of a controls table in which a player presses the control they want. While it waits it keeps
// the selection and every key to itself (moves, submit and cancel do nothing else), so the
// key pressed is the key reported, arrows and Return included. Escape gives up waiting, as do
// losing the selection and `timeout` seconds of real time without a press.
class CaptureButton : public Selectable {
 public:
  bool captureKeys = true;
  bool capturePadButtons = false;
  // Whether Escape is reported as a key rather than giving up (the table's pause row).
  bool escapeIsKey = false;
  float timeout = 8.0f;
  Event<> onCaptureStarted;
  Event<int> onKeyCaptured;        // a key code
  Event<int> onPadButtonCaptured;  // a button in the common pad order
  Event<> onCaptureCancelled;

  bool isCapturing() const { return capturing_; }
  void StartCapture();
  void CancelCapture();

  void OnSubmit() override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnCancel() override {}
  bool OnMove(MoveDirection /*direction*/) override { return capturing_; }
  void OnDeselect() override;
  bool HasModalFocus() const override { return capturing_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool PressedSinceStart(const InputService& input, KeyCode key) const;
  void Finish();

  bool capturing_ = false;
  std::uint64_t startFrame_ = 0;
  double startTime_ = 0.0;
};

}  // namespace engine
