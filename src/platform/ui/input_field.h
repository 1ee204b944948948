#pragma once

#include <string>

#include "platform/core/content/events.h"
#include "platform/ui/selectable.h"

namespace engine {

class InputService;
class Text;
struct UiComponentFields;

// A one-line text entry. Submitting it (Return, pad button 0, a click or a tap) starts editing;
// while editing, typed characters are added at the end, Backspace removes the last one
// (repeating while held), and Return, Escape, pad buttons 0 and 1, a press elsewhere or the
// selection moving away end it with `onEndEdit`. With a `characterLimit` above 0, characters
// beyond it are refused. Setting the text runs `onValueChanged` only when it really changes.
class InputField : public Selectable {
 public:
  int characterLimit = 0;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;
  Handle<Text> textComponent;
  // Shown while the text is empty and not being edited.
  Handle<Graphic> placeholder;
  float caretBlinkRate = 0.85f;  // blinks per second

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typing and Backspace while editing; called by the event system once per frame.
  void ProcessKeyboard(const InputService& input, double now);

  void OnSubmit() override;
  void OnCancel() override { DeactivateInputField(); }
  void OnPointerClick(const PointerEvent& /*event*/) override { ActivateInputField(); }
  void OnDeselect() override;
  bool HasModalFocus() const override { return focused_; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend struct UiComponentFields;
  std::string Limited(const std::string& text) const;
  void ShowText();

  std::string text_;
  bool focused_ = false;
  bool caretShown_ = false;
  double focusedAt_ = 0.0;
  double nextBackspace_ = 0.0;
};

}  // namespace engine
