#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keyboard keys and mouse buttons by the numbers the game's bindings store: printable keys are
// their lower-case ASCII codes, the rest follow the classic table (arrows 273 … 276, function
// keys from 282, modifiers from 301, mouse buttons from 323).
enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48,
  Alpha9 = 57,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97,
  D = 100,
  E = 101,
  Q = 113,
  S = 115,
  W = 119,
  Z = 122,
  Delete = 127,
  Keypad0 = 256,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282,
  F12 = 293,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Mouse0 = 323,
  Mouse6 = 329,
};

inline constexpr int kKeyCodeLimit = 512;
inline constexpr int kMaxGamepads = 4;
inline constexpr int kMaxGamepadButtons = 20;

// What a key name means: a key, a mouse button, or a gamepad button of one pad (1 … 4) or of
// any pad (0).
struct KeyNameTarget {
  enum class Kind { Key, MouseButton, GamepadButton } kind = Kind::Key;
  KeyCode key = KeyCode::None;
  int mouseButton = 0;
  int gamepad = 0;
  int button = 0;
};

// "space", "e", "up", "left shift", "escape", "return", "mouse 0", "joystick button 5",
// "joystick 2 button 5"; nothing for a name the platform does not know.
std::optional<KeyNameTarget> ParseKeyName(std::string_view name);
std::string KeyName(KeyCode key);

}  // namespace engine
