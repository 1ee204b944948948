/*
 * The MultiInput registry holds the bindings, and this code translates between a player's action
 * and the registry names that read it. Getters look at the shared name alone, so each change must
 * write all of an action's names together to keep them in step. Changing a key also refreshes the
 * movement axes on the devices. Nothing is saved here; SavePlayerBindings does that.
 */
#include "input/control_bindings.h"

#include <algorithm>

#include "input/multi_input.h"
#include "platform/input/input_service.h"

namespace game {
namespace {

using engine::KeyCode;

// One action's row of registry names. NamesOf fills the pointers with string literals, so copies
// stay valid and TextId can return a view of one.
struct ActionNames {
  const char* textId;
  // The registry names that read the action's key: the shared one first, then the keyboard
  // player's (or none).
  const char* sharedName;
  const char* keyboardName;
  // The registry name that reads the action's pad button ("joystick button n"), with a copy per
  // pad ("joystick k button n") when `perPad`; none for movement.
  const char* padName;
  bool perPad;
};

ActionNames NamesOf(ControlAction action) {
  // There is no default label, so a compiler can warn about a new action without a row. A value
  // outside the enum gets the empty row below.
  switch (action) {
    case ControlAction::Forward: return {"control_forward", "Up", "Upk", nullptr, false};
    case ControlAction::Back: return {"control_back", "Down", "Downk", nullptr, false};
    case ControlAction::TurnLeft: return {"control_turn_left", "Left", "Leftk", nullptr, false};
    case ControlAction::TurnRight: return {"control_turn_right", "Right", "Rightk", nullptr, false};
    case ControlAction::LiftUp: return {"control_lift_up", "LiftUp", "LiftUpk", "LiftUp", true};
    case ControlAction::LiftDown: return {"control_lift_down", "LiftDown", "LiftDownk", "LiftDown", true};
    case ControlAction::MachineGun: return {"control_machine_gun", "SecondaryFire", "SecondaryFirek", "SecondaryFire", true};
    case ControlAction::Special: return {"control_special", "PrimaryFire", "PrimaryFirek", "PrimaryFire", true};
    // Pause has no keyboard player's name and no copy per pad: one name serves everybody.
    case ControlAction::Pause: return {"control_pause", "Pause", nullptr, "Pause", false};
  }
  return {"", "", nullptr, nullptr, false};
}

const MultiInput::InputSource* SourceOf(std::string_view name, MultiInput::InputType type) {
  const auto found = MultiInput::inputSources().find(name);
  if (found == MultiInput::inputSources().end()) return nullptr;
  // A name can hold a key and a pad button side by side, so the type picks between them and the
  // first of that type wins. The result points into the registry and should not be kept across a
  // new binding.
  for (const MultiInput::InputSource& source : found->second) {
    if (source.inputType == type) return &source;
  }
  return nullptr;
}

void BindKey(ControlAction action, KeyCode key) {
  const ActionNames names = NamesOf(action);
  MultiInput::Bind(names.sharedName, key);
  if (names.keyboardName) MultiInput::Bind(names.keyboardName, key);
}

void BindPadButton(ControlAction action, int button) {
  const ActionNames names = NamesOf(action);
  if (!names.padName) return;
  const std::string number = std::to_string(button);
  // For LiftUp and button 3 this binds "LiftUp" to "joystick button 3"; the loop below then binds
  // "LiftUp2" to "joystick 2 button 3", and so on for each pad.
  MultiInput::Bind(names.padName, "joystick button " + number);
  if (!names.perPad) return;
  for (int pad = 1; pad <= engine::kMaxGamepads; ++pad) {
    const std::string k = std::to_string(pad);
    MultiInput::Bind(names.padName + k, "joystick " + k + " button " + number);
  }
}

}  // namespace

std::string_view ControlBindings::TextId(ControlAction action) { return NamesOf(action).textId; }

KeyCode ControlBindings::Key(ControlAction action) {
  const MultiInput::InputSource* source = SourceOf(NamesOf(action).sharedName, MultiInput::InputType::KeyCode);
  return source ? source->keyCode : KeyCode::None;
}

bool ControlBindings::HasPadButton(ControlAction action) { return NamesOf(action).padName != nullptr; }

std::optional<int> ControlBindings::PadButton(ControlAction action) {
  const char* name = NamesOf(action).padName;
  const MultiInput::InputSource* source = name ? SourceOf(name, MultiInput::InputType::JoystickButton) : nullptr;
  if (!source) return std::nullopt;
  // The registry keeps a pad button as text, so its number has to be parsed back out. Text that
  // names something other than a pad button counts as no button.
  const auto target = engine::ParseKeyName(source->inputName);
  if (!target || target->kind != engine::KeyNameTarget::Kind::GamepadButton) return std::nullopt;
  return target->button;
}

void ControlBindings::SetKey(ControlAction action, KeyCode key) {
  const KeyCode old = Key(action);
  // None is refused, so a control cannot be left without a key through this call.
  if (old == key || key == KeyCode::None) return;
  for (const ControlAction other : kControlActions) {
    // With LiftUp on W and LiftDown on S, giving S to LiftUp first moves LiftDown to W. `old` was
    // read before any binding changed, so it is still W here.
    if (other != action && Key(other) == key) BindKey(other, old);
  }
  BindKey(action, key);
  // Done for every action, since the exchange may have changed a movement key even when `action`
  // is not a movement. Without it the axes would go on using the old keys.
  if (engine::InputService* devices = MultiInput::devices()) ApplyMovementKeys(*devices);
}

void ControlBindings::SetPadButton(ControlAction action, int button) {
  // Movement has no pad name, and a number outside 0 to kMaxGamepadButtons - 1 is no button, so
  // such calls change nothing.
  if (!HasPadButton(action) || button < 0 || button >= engine::kMaxGamepadButtons) return;
  const std::optional<int> old = PadButton(action);
  if (old == button) return;
  for (const ControlAction other : kControlActions) {
    // `old` is tested before it is used, because an action whose button cannot be read has none to
    // hand over.
    if (other != action && old && PadButton(other) == button) BindPadButton(other, *old);
  }
  BindPadButton(action, button);
}

void ControlBindings::ApplyMovementKeys(engine::InputService& devices) {
  // The shared player and the keyboard player have separate axes but the same keys, so both axes
  // are set.
  for (const char* axis : {"Horizontal", "Horizontalk"}) {
    devices.SetAxisKeys(axis, Key(ControlAction::TurnLeft), Key(ControlAction::TurnRight));
  }
  for (const char* axis : {"Vertical", "Verticalk"}) {
    devices.SetAxisKeys(axis, Key(ControlAction::Back), Key(ControlAction::Forward));
  }
}

bool PauseReleasedAfter(const engine::InputService& devices, std::uint64_t frame) {
  const std::optional<int> button = ControlBindings::PadButton(ControlAction::Pause);
  // Asking for a press later than `frame` keeps out the release of a press that began before it,
  // such as a key already held at that moment.
  return devices.GetKeyUpPressedAfter(ControlBindings::Key(ControlAction::Pause), frame) ||
         (button && devices.GetGamepadButtonUpPressedAfter(0, *button, frame));
}

std::string KeyLabel(KeyCode key) {
  static const std::pair<KeyCode, const char*> named[] = {
      {KeyCode::Space, "Space"},        {KeyCode::Return, "Enter"},        {KeyCode::Escape, "Esc"},
      {KeyCode::Tab, "Tab"},            {KeyCode::Backspace, "Backspace"}, {KeyCode::Delete, "Delete"},
      {KeyCode::UpArrow, "↑"},          {KeyCode::DownArrow, "↓"},          {KeyCode::LeftArrow, "←"},
      {KeyCode::RightArrow, "→"},       {KeyCode::Insert, "Insert"},       {KeyCode::Home, "Home"},
      {KeyCode::End, "End"},            {KeyCode::PageUp, "Page up"},      {KeyCode::PageDown, "Page down"},
      {KeyCode::LeftShift, "L-Shift"},  {KeyCode::RightShift, "R-Shift"},  {KeyCode::LeftControl, "L-Ctrl"},
      {KeyCode::RightControl, "R-Ctrl"}, {KeyCode::LeftAlt, "L-Alt"},      {KeyCode::RightAlt, "R-Alt"},
      {KeyCode::KeypadEnter, "Num Enter"}, {KeyCode::None, "—"},
  };
  // Named keys are looked up first, because several of them would otherwise fall through to a bare
  // number.
  for (const auto& [code, label] : named) {
    if (code == key) return label;
  }
  const int code = static_cast<int>(key);
  // Letter keys carry their lowercase character code, so 'w' is shown as "W".
  if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
  // Other printable characters stand for themselves; the bounds leave out the space (32) and 127,
  // which have no visible sign.
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  if (code >= static_cast<int>(KeyCode::F1) && code <= static_cast<int>(KeyCode::F12)) {
    // Relies on F1 to F12 having consecutive codes: F5 lies 4 above F1, and adding 1 gives "F5".
    return "F" + std::to_string(code - static_cast<int>(KeyCode::F1) + 1);
  }
  if (code >= static_cast<int>(KeyCode::Keypad0) && code <= static_cast<int>(KeyCode::Keypad0) + 9) {
    return "Num " + std::to_string(code - static_cast<int>(KeyCode::Keypad0));
  }
  return "#" + std::to_string(code);
}

std::string PadButtonLabel(int button) {
  static const char* const labels[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start", "L-Stick", "R-Stick", "Guide"};
  // The button number is the index: 5 gives "RB" and 7 "Start". Past the last label, 11 becomes
  // "Button 11".
  if (button >= 0 && button < static_cast<int>(std::size(labels))) return labels[button];
  return "Button " + std::to_string(button);
}

}  // namespace game
