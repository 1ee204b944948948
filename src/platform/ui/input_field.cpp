/*
 * Holds a text and edits it at its end while focused, showing the result in a Text with a blinking
 * caret. Activation sets the focus, ProcessKeyboard then applies each frame's keys, and
 * DeactivateInputField is the one way out, raising onEndEdit. Stored text passes through Limited,
 * and ShowText refreshes the display.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/input/input_service.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8_text.h"

namespace engine {
namespace {

// A held Backspace deletes once at the press, again after 0.5 s, then at most 20 times a second.
constexpr double kBackspaceDelay = 0.5;
constexpr double kBackspaceInterval = 0.05;

}  // namespace

std::string InputField::Limited(const std::string& text) const {
  if (characterLimit <= 0) return text;
  // Counts codepoints, not bytes, so a multi-byte character is not cut in half.
  return FirstCodepoints(text, static_cast<size_t>(characterLimit));
}

void InputField::SetText(const std::string& text) {
  const std::string limited = Limited(text);
  if (limited == text_) return;
  SetTextWithoutNotify(limited);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_ = Limited(text);
  ShowText();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  focusedAt_ = time().unscaledTimeAsDouble();
  ShowText();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not raise it
  // twice.
  focused_ = false;
  ShowText();
  onEndEdit.Invoke(text_);
}

void InputField::OnSubmit() {
  if (focused_) {
    DeactivateInputField();
  } else {
    ActivateInputField();
  }
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::ProcessKeyboard(const InputService& input, double now) {
  if (!focused_) return;
  // Edits collect in a copy, so typing and Backspace in one frame raise at most one change event.
  std::string edited = text_;
  const std::string typed = TypeableText(input.state().typedText);
  if (!typed.empty()) {
    // A limit of 5 with 4 characters held leaves room for 1. The min stops the unsigned
    // subtraction from wrapping when the text is already over the limit.
    const size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) - std::min(CodepointCount(edited), static_cast<size_t>(characterLimit))
                                           : CodepointCount(typed);
    edited += FirstCodepoints(typed, room);
  }
  if (input.GetKeyDown(KeyCode::Backspace)) {
    edited = WithoutLastCodepoint(edited);
    nextBackspace_ = now + kBackspaceDelay;
  } else if (input.GetKey(KeyCode::Backspace) && now >= nextBackspace_) {
    edited = WithoutLastCodepoint(edited);
    nextBackspace_ = now + kBackspaceInterval;
  }
  SetText(edited);
  // Characters typed in the same frame as the key that ends the editing still count.
  if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter) || input.GetKeyDown(KeyCode::Escape)) {
    DeactivateInputField();
  }
}

void InputField::ShowText() {
  // The caret exists only in the displayed string, not in text_.
  if (Text* shown = textComponent.get()) shown->text = caretShown_ && focused_ ? text_ + "|" : text_;
  if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty() && !focused_);
}

void InputField::Awake() {
  Selectable::Awake();
  text_ = Limited(text_);
  ShowText();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::Update() {
  Selectable::Update();
  const double elapsed = time().unscaledTimeAsDouble() - focusedAt_;
  // Each blink starts visible: at 0.85 blinks per second the caret shows for about 0.59 s, then
  // hides as long. A rate of 0 or less keeps it on.
  const bool caret = focused_ && (caretBlinkRate <= 0.0f || std::fmod(elapsed * caretBlinkRate, 1.0) < 0.5);
  if (caret == caretShown_) return;
  caretShown_ = caret;
  ShowText();
}

}  // namespace engine
