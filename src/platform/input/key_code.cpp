/*
 * Turns key names into the key, mouse button or pad button they stand for, and key codes back into
 * names. ParseKeyName tries one form after another: pad button, mouse button, single character,
 * table name, function key; a name that fits none gives nothing. KeyName searches the same table
 * the other way, so both directions agree on the keys listed there. No state is kept between
 * calls.
 */
#include "platform/input/key_code.h"

#include <charconv>
#include <utility>

namespace engine {
namespace {

struct NamedKey {
  const char* name;
  KeyCode key;
};

// Names match exactly, in lower case and with single spaces. KeyName returns the first entry that
// has the key, so a second name for a key belongs after the one to be printed.
constexpr NamedKey kNamedKeys[] = {
    {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
    {"return", KeyCode::Return},       {"enter", KeyCode::KeypadEnter},
    {"escape", KeyCode::Escape},       {"space", KeyCode::Space},
    {"delete", KeyCode::Delete},       {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},      {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},      {"insert", KeyCode::Insert},
    {"home", KeyCode::Home},           {"end", KeyCode::End},
    {"page up", KeyCode::PageUp},      {"page down", KeyCode::PageDown},
    {"right shift", KeyCode::RightShift}, {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl}, {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},  {"left alt", KeyCode::LeftAlt},
};

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "5x" fails the end check. Empty and overflowing text fail through the error code. A minus sign
// does parse, hence the test for negative values.
std::optional<int> ParseSmallNumber(std::string_view text) {
  int value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (problem != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<KeyNameTarget> ParseGamepadButton(std::string_view name) {
  constexpr std::string_view prefix = "joystick ";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  KeyNameTarget target;
  target.kind = KeyNameTarget::Kind::GamepadButton;
  // "joystick button 5" skips this branch and keeps gamepad at 0, any pad. "joystick 2 button 5"
  // arrives as "2 button 5": pad 2 is read up to the space, and "button 5" is left for the common
  // step below.
  if (!rest.starts_with("button ")) {
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto pad = ParseSmallNumber(rest.substr(0, space));
    if (!pad || *pad < 1 || *pad > kMaxGamepads) return std::nullopt;
    target.gamepad = *pad;
    rest = rest.substr(space + 1);
    if (!rest.starts_with("button ")) return std::nullopt;
  }
  const auto button = ParseSmallNumber(rest.substr(std::string_view("button ").size()));
  // Buttons count from 0, so 19 is the highest accepted and the result can index
  // GamepadState::buttons.
  if (!button || *button >= kMaxGamepadButtons) return std::nullopt;
  target.button = *button;
  return target;
}

}  // namespace

std::optional<KeyNameTarget> ParseKeyName(std::string_view name) {
  if (auto pad = ParseGamepadButton(name)) return pad;
  if (name.starts_with("mouse ")) {
    const auto button = ParseSmallNumber(name.substr(6));
    if (!button || *button > 6) return std::nullopt;
    KeyNameTarget target;
    target.kind = KeyNameTarget::Kind::MouseButton;
    target.mouseButton = *button;
    return target;
  }
  if (name.size() == 1) {
    const char c = name[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::string_view(",.-/;=[]\\'`").find(c) != std::string_view::npos) {
      return KeyNameTarget{KeyNameTarget::Kind::Key, static_cast<KeyCode>(c)};
    }
    return std::nullopt;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (name == named.name) return KeyNameTarget{KeyNameTarget::Kind::Key, named.key};
  }
  // A lone "f" was already taken as a letter above. "f5" gives 282 + 5 - 1 = 286.
  if (name.size() >= 2 && name[0] == 'f') {
    const auto number = ParseSmallNumber(name.substr(1));
    if (number && *number >= 1 && *number <= 12) {
      return KeyNameTarget{KeyNameTarget::Kind::Key, static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + *number - 1)};
    }
  }
  return std::nullopt;
}

std::string KeyName(KeyCode key) {
  const int code = static_cast<int>(key);
  // Space (32) and Delete (127) lie just outside this range and get their names from the table.
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return named.name;
  }
  if (code >= static_cast<int>(KeyCode::F1) && code <= static_cast<int>(KeyCode::F12)) {
    return "f" + std::to_string(code - static_cast<int>(KeyCode::F1) + 1);
  }
  return "key " + std::to_string(code);
}

}  // namespace engine
